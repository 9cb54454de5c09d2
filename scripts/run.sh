#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program beside the sample question file.
set -euo pipefail
EXPRESS_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$EXPRESS_ROOT/scripts/deps.sh"

express_install_missing
express_build "$EXPRESS_ROOT/build"

# The program reads q.txt from its working directory.
cd "$EXPRESS_ROOT/build/data"
if [ ! -x "$EXPRESS_ROOT/build/app/express-test" ]; then
    echo "Программа ещё не собрана: окон пока нет. Файл вопросов готов: $PWD/q.txt"
    exit 0
fi
exec "$EXPRESS_ROOT/build/app/express-test"
