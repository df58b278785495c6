"""The client's files come from one directory and nothing outside it; the
pack's tile sheets are served as PNG."""
import json
import os
import socket

import pytest

from conftest import Server

TARGETS = [
    ("/", 200, b"<html>client</html>"),
    ("/index.html?v=3", 200, b"<html>client</html>"),
    ("/js/app.js", 200, b"app();"),
    ("/inside", 200, b"app();"),             # a link that stays inside
    ("/js/", 404, None),                      # no index there
    ("/../secret.txt", 404, None),
    ("/js/../../secret.txt", 404, None),
    ("/js/../index.html", 404, None),         # any .. at all
    ("/%2e%2e/secret.txt", 404, None),
    ("/%2E%2E%2Fsecret.txt", 404, None),
    ("/js%2fapp.js", 404, None),
    ("/..%5csecret.txt", 404, None),
    ("/js\\..\\..\\secret.txt", 404, None),
    ("//etc/passwd", 404, None),
    ("/etc/passwd", 404, None),
    ("/outside", 404, None),                 # a link out of the directory
    ("/outside_dir/secret.txt", 404, None),
    ("/.hidden", 404, None),
    ("/missing.html", 404, None),
    ("/js", 404, None),                       # a directory is no file
]


def get(port, target, method="GET"):
    with socket.create_connection(("127.0.0.1", port)) as s:
        s.sendall(f"{method} {target} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n".encode("latin-1"))
        data = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    status = int(head.split(b" ")[1])
    headers = dict(line.split(b": ", 1) for line in head.split(b"\r\n")[1:])
    return status, headers, body


@pytest.fixture(scope="module")
def files_server(tmp_path_factory):
    root = tmp_path_factory.mktemp("files")
    site = root / "site"
    (site / "js").mkdir(parents=True)
    (site / "index.html").write_bytes(b"<html>client</html>")
    (site / "js" / "app.js").write_bytes(b"app();")
    (site / ".hidden").write_bytes(b"hidden")
    (root / "secret.txt").write_bytes(b"secret")
    os.symlink(root / "secret.txt", site / "outside")
    os.symlink(root, site / "outside_dir")
    os.symlink(site / "js" / "app.js", site / "inside")
    pack = os.environ.get("TILPET_PACK_DIR")
    args = ["--static", str(site)] + (["--pack", pack] if pack and os.path.isdir(pack) else ["--no-pack"])
    s = Server(root / "tables.db", *args)
    yield s
    s.stop()


@pytest.mark.parametrize("target,status,body", TARGETS)
def test_only_files_inside_the_directory_are_served(files_server, target, status, body):
    got, headers, content = get(files_server.port, target)
    assert got == status, target
    if body is not None:
        assert content == body
    assert b"secret" not in content and b"root:" not in content


def test_content_types_and_methods(files_server):
    status, headers, body = get(files_server.port, "/js/app.js", "HEAD")
    assert status == 200 and headers[b"Content-Type"].startswith(b"text/javascript") and body == b""
    assert get(files_server.port, "/", "POST")[0] == 405
    assert get(files_server.port, "/ws")[0] == 426


def test_tile_sheets_are_png_of_whole_cells(files_server):
    if not os.path.isdir(os.environ.get("TILPET_PACK_DIR", "")):
        pytest.skip("no pack in this build")
    status, _, manifest = get(files_server.port, "/tiles/sheets.json")
    assert status == 200
    m = json.loads(manifest)
    for name, (w, h) in m["cells"].items():
        status, headers, png = get(files_server.port, f"/tiles/{name}.png")
        assert status == 200 and headers[b"Content-Type"] == b"image/png"
        assert png[:8] == b"\x89PNG\r\n\x1a\n"
        width, height = int.from_bytes(png[16:20], "big"), int.from_bytes(png[20:24], "big")
        assert width == w * m["columns"] and height == h * m["rows"][name]
