# Finds what the Python module needs: an interpreter with its development
# files, and pybind11. Sets TILPET_PYTHON_FOUND.
#
# The Debian packages the module is built and tested with (pybind11, NumPy,
# pytest, Dask) serve /usr/bin/python3, which need not be the python3 that
# comes first on PATH (a pyenv or venv interpreter has none of them), so that
# interpreter is the default. Python3_EXECUTABLE picks another one.
if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "Interpreter the Python module is built for")
endif()
set(TILPET_PYTHON_FOUND OFF)
find_package(Python3 3.7 QUIET COMPONENTS Interpreter Development.Module)
if(Python3_FOUND)
  find_package(pybind11 2.6 CONFIG QUIET)
  if(pybind11_FOUND)
    set(TILPET_PYTHON_FOUND ON)
  endif()
endif()
