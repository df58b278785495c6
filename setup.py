"""Builds the tilpet package with CMake for `pip install .` (see pyproject.toml).

The Python files come from python/tilpet; the extension module and the
three libraries it loads (rules, answers, table engine) are built in
build-pip/ with the run path $ORIGIN and put beside them in the package, so the installed package needs no LD_LIBRARY_PATH.
TILPET_PIP_BUILD_DIR names another build folder; TILPET_PIP_JOBS the build's
parallelism (default: the processors).
"""
import glob
import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = os.path.dirname(os.path.abspath(__file__))
# Everything the build writes stays in this folder: CMake's tree, setuptools'
# staging and the package metadata (none of it in the source tree).
BUILD = os.path.abspath(os.environ.get("TILPET_PIP_BUILD_DIR") or os.path.join(ROOT, "build-pip"))
os.makedirs(BUILD, exist_ok=True)


def version():
    """The project's version, from the top-level CMakeLists.txt."""
    with open(os.path.join(ROOT, "CMakeLists.txt")) as cmake:
        return re.search(r"project\(tilpet VERSION ([0-9.]+)", cmake.read()).group(1)


class CMakeBuild(build_ext):
    """Configures and builds the module target, then gathers the package."""

    def build_extension(self, ext):
        build = BUILD
        configure = ["cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                     "-DTILPET_BUILD_DRAWING=OFF", "-DTILPET_BUILD_TESTS=OFF", "-DTILPET_BUILD_TOOLS=OFF",
                     "-DTILPET_BUILD_EXAMPLES=OFF", "-DTILPET_BUILD_PYTHON=ON", "-DTILPET_INSTALL=OFF",
                     "-DPython3_EXECUTABLE=" + sys.executable, "-DCMAKE_BUILD_WITH_INSTALL_RPATH=ON",
                     "-DTILPET_PYTHON_RPATH=$ORIGIN"]
        if shutil.which("ccache"):
            configure.append("-DCMAKE_CXX_COMPILER_LAUNCHER=ccache")
        subprocess.run(configure, check=True)
        jobs = os.environ.get("TILPET_PIP_JOBS") or str(os.cpu_count() or 1)
        subprocess.run(["cmake", "--build", build, "--target", "tilpet_python", "-j", jobs], check=True)

        package = os.path.join(os.path.abspath(self.build_lib), "tilpet")
        os.makedirs(package, exist_ok=True)
        for module in glob.glob(os.path.join(build, "python", "tilpet", "_tilpet*.so")):
            shutil.copy2(module, package)
        for library in ("tilpet_rules", "tilpet_answers", "tilpet_game"):
            # Under its soname, the name the module asks the loader for (a
            # wheel holds no symbolic links, so one file, not the chain).
            for path in glob.glob(os.path.join(build, "lib" + library + ".so.*")):
                if re.fullmatch(r"lib\w+\.so\.\d+", os.path.basename(path)):
                    shutil.copyfile(os.path.realpath(path), os.path.join(package, os.path.basename(path)))


setup(
    version=version(),
    packages=["tilpet"],
    package_dir={"tilpet": "python/tilpet"},
    package_data={"tilpet": ["__init__.pyi", "py.typed"]},
    ext_modules=[Extension("tilpet._tilpet", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
    options={"egg_info": {"egg_base": BUILD}, "build": {"build_base": os.path.join(BUILD, "setuptools")}},
)
