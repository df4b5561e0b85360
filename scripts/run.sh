#!/usr/bin/env bash
# Installs what is missing, builds the console (with the mail sender it starts, which the build puts
# beside it) and the embedded server's admin tool, creates the demo server on first use (when no SQL
# Server data source is defined), and starts the console.
#   QX_BUILD_DIR  build folder (default: build); QX_JOBS  parallel build jobs (default: all cores)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

build="${QX_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${QX_BUILD_TYPE:-Release}" > /dev/null
cmake --build "$build" -j "${QX_JOBS:-$(nproc)}" --target sqlqx2003 qxserver

consola="$build/src/shell/sqlqx2003"
admin="$build/tools/qxserver/qxserver"
servidor="QXDEMO"
bd="EmpresaDemo"

# A machine with the data source VALDRAKONI talks to its real SQL Server: no demo server there.
if odbcinst -q -s 2>/dev/null | grep -qix '\[VALDRAKONI\]'; then
  echo "Origem de dados VALDRAKONI definida: a consola liga-se ao SQL Server dessa origem."
elif ! "$admin" listar "$servidor" > /dev/null 2>&1; then
  echo "Ainda não existe o servidor de demonstração $servidor (servidor integrado)."
  echo "Vai ser criado com o login \"sa\" e a base de dados $bd. Escolha a senha do \"sa\"."
  senha=""
  while :; do
    if ! read -r -s -p "Senha do sa: " senha || ! { echo; read -r -s -p "Confirme a senha: " confirmacao; }; then
      echo
      echo "Sem senha do sa: o servidor de demonstração não foi criado."
      exit 1
    fi
    echo
    if [ -z "$senha" ]; then echo "A senha não pode ficar vazia."; continue; fi
    if [ "$senha" != "$confirmacao" ]; then echo "As senhas não coincidem."; continue; fi
    break
  done
  unset confirmacao
  "$admin" criar-servidor "$servidor"
  # The password goes through the standard input, never on a command line.
  if ! { printf '%s\n' "$senha" | "$admin" criar-login "$servidor" sa &&
         "$admin" criar-bd "$servidor" "$bd" &&
         printf '%s\n' "$senha" | "$admin" executar "$servidor" master scripts/demo/master.sql --login sa > /dev/null &&
         printf '%s\n' "$senha" | "$admin" executar "$servidor" "$bd" scripts/demo/EmpresaDemo.sql --login sa > /dev/null; }; then
    unset senha
    echo "A criação do servidor de demonstração não terminou. Apague a pasta $servidor na pasta dos"
    echo "servidores indicada acima e volte a correr este comando."
    exit 1
  fi
  unset senha
  echo "Servidor de demonstração pronto: entre no servidor $servidor com o utilizador sa e a senha que escolheu."
else
  echo "O servidor de demonstração $servidor já existe: entre nele com o utilizador sa e a senha que lhe deu."
  echo "Para definir de novo a senha do \"sa\":  $admin definir-senha $servidor sa"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Não há ecrã gráfico (DISPLAY vazio). Para correr a consola num ecrã virtual:"
  echo "    xvfb-run -a -s '-screen 0 1280x1024x24' bash scripts/run.sh"
  exit 1
fi
exec "$consola"
