#!/usr/bin/env python3
"""Packs the cross-built Windows program into the zip a player unpacks.

The DLLs come from walking the import tables of the programs and plugins
(objdump -p): whatever a file imports is looked up in the dependency cache
and the MinGW-w64 runtime folders and walked in turn. A DLL found in none of
them must be one of Windows' own, which MinGW-w64 knows by an import library
of the same name; anything else stops the packing.
"""
import argparse
import os
import re
import subprocess
import sys
import zipfile
from pathlib import Path

TRIPLE = "x86_64-w64-mingw32"
SYSROOT_LIB = Path("/usr") / TRIPLE / "lib"
# Windows' API sets resolve inside the system loader.
API_SET = re.compile(r"^(api|ext)-ms-win-", re.I)

README_JA = """Zolva Log Viewer {version}（Windows 版）

■ はじめに
1. この zip を、書き込みのできるフォルダ（例: ドキュメントやデスクトップの下）に
   フォルダごと展開してください。「Program Files」の下など、書き込みのできない
   場所では設定を保存できません。
2. ZolvaLogViewer.exe をダブルクリックして起動します。
   「設定」でゲームのチャットログのフォルダ（ZolvaChatLog_*.html のあるフォルダ）
   を選んでください。
   ショートカットやコマンドから起動するときは、フォルダを指定できます:
     ZolvaLogViewer.exe --dir "C:\\ゲーム\\ChatLog"
3. 起動中にもう一度起動すると、新しい --dir を起動中のビューアに渡して終わります。

■ 設定と課題の保存場所
すべて ZolvaLogViewer.exe と同じフォルダに保存されます。
  ZolvaLogViewer.config.json   設定、タブ、ウィンドウの大きさと位置
  abandon_patterns.json        争奪戦のマップのキーワード（編集したら
                               「パターン定義再読込」を押してください）
  task_checks フォルダ         キャラクターごとの日課・週課の進み具合
  ZolvaLogViewer.log           うまくいかなかった処理の記録
                               （不具合を知らせるときに添えてください）
以前の版が %APPDATA%\\ZolvaLogViewer\\config.json に保存した設定は、
初めての起動のときにここへ移されます。
別のパソコンや別のフォルダへ移すときは、フォルダごとコピーしてください。

■ ホットキー（設定で変えられます）
  Ctrl+Alt+O   オーバーレイ（半透明・クリック透過）の切り替え
  Ctrl+Alt+S   計測の開始・停止
  Ctrl+Alt+R   計測のリセット

■ resources フォルダ
アイコン（zolvalogviewer_icon.png）と通知音（0080.wav）は、同じ名前の
ファイルに置き換えられます。

■ コマンドラインツール
zolva-logtool.exe はチャットログを読んで行・計測・争奪戦の結果を出力します。
  zolva-logtool.exe --help
"""


def dll_imports(path: Path) -> list[str]:
    out = subprocess.run([f"{TRIPLE}-objdump", "-p", str(path)], check=True,
                         capture_output=True, text=True).stdout
    return re.findall(r"DLL Name:\s*(\S+)", out)


def is_windows_dll(name: str) -> bool:
    if API_SET.match(name):
        return True
    stem = name.lower().removesuffix(".dll")
    return (SYSROOT_LIB / f"lib{stem}.a").exists()


def find_dll(name: str, dirs: list[Path]) -> Path | None:
    for d in dirs:
        for entry in (d.iterdir() if d.is_dir() else []):
            if entry.name.lower() == name.lower():
                return entry
    return None


def walk_dlls(roots: list[Path], dirs: list[Path]) -> list[Path]:
    found: dict[str, Path] = {}
    todo = list(roots)
    while todo:
        for name in dll_imports(todo.pop()):
            key = name.lower()
            if key in found:
                continue
            dll = find_dll(name, dirs)
            if dll is None:
                if is_windows_dll(name):
                    continue
                sys.exit(f"pack: {name} is imported but found nowhere")
            found[key] = dll
            todo.append(dll)
    return sorted(found.values(), key=lambda p: p.name.lower())


def gcc_runtime_dirs() -> list[Path]:
    gcc = subprocess.run([f"{TRIPLE}-g++-posix", "-print-libgcc-file-name"], check=True,
                         capture_output=True, text=True).stdout.strip()
    return [Path(gcc).parent, SYSROOT_LIB]


def project_version(build: Path) -> str:
    for line in (build / "CMakeCache.txt").read_text().splitlines():
        if line.startswith("CMAKE_PROJECT_VERSION:"):
            return line.split("=", 1)[1]
    sys.exit("pack: no project version in the build's cache")


def qt_translation() -> Path | None:
    for d in ("/usr/share/qt6/translations",):
        p = Path(d) / "qtbase_ja.qm"
        if p.exists():
            return p
    return None


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", type=Path, required=True)
    ap.add_argument("--deps", type=Path, required=True)
    ap.add_argument("--root", type=Path, required=True)
    ap.add_argument("--out", type=Path, required=True)
    a = ap.parse_args()

    version = project_version(a.build)
    top = f"ZolvaLogViewer-{version}-win64"
    programs = [a.build / "src" / "ZolvaLogViewer.exe", a.build / "src" / "zolva-logtool.exe"]
    plugins_dir = a.deps / "qt" / "plugins"
    plugins = [plugins_dir / "platforms" / "qwindows.dll",
               plugins_dir / "styles" / "qwindowsvistastyle.dll"]
    for f in programs + plugins:
        if not f.exists():
            sys.exit(f"pack: {f} is missing")
    dirs = [a.deps / "qt" / "bin", a.deps / "bin"] + gcc_runtime_dirs()
    dlls = walk_dlls(programs + plugins, dirs)

    files: list[tuple[Path | bytes, str]] = []
    files += [(p, p.name) for p in programs + dlls]
    files += [(p, f"{p.parent.name}/{p.name}") for p in plugins]
    for res in sorted((a.root / "resources").rglob("*")):
        if res.is_file():
            files.append((res, "resources/" + res.relative_to(a.root / "resources").as_posix()))
    qm = qt_translation()
    if qm is None:
        sys.exit("pack: Qt's Japanese translation (qt6-translations-l10n) is not installed")
    files.append((qm, f"resources/translations/{qm.name}"))
    readme = "\ufeff" + README_JA.format(version=version).replace("\n", "\r\n")
    files.append((readme.encode("utf-8"), "お読みください.txt"))

    a.out.mkdir(parents=True, exist_ok=True)
    zip_path = a.out / f"{top}.zip"
    tmp = zip_path.with_suffix(".zip.part")
    with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for src, name in files:
            if isinstance(src, bytes):
                z.writestr(f"{top}/{name}", src)
            else:
                z.write(src, f"{top}/{name}")
    os.replace(tmp, zip_path)
    size = zip_path.stat().st_size
    print(f"packed {zip_path} ({size / 1e6:.1f} MB, {len(files)} files; DLLs: "
          + ", ".join(p.name for p in dlls) + ")")


if __name__ == "__main__":
    main()
