#!/usr/bin/env bash
# An FTP server with MLSD, a user of its own and a few failures on demand (pyftpd.py); see lib.sh for its use.
# STATE tells: url (with user and password, ends in "/"), root (the folder behind it, writable for the tests).
. "$(dirname "$0")/lib.sh"

server_name=pyftpd
server_account=ftp

server_create() {
  as_account mkdir -m 777 "$folder/root"
  chmod 755 "$folder"
  # The server's user may have no way into the folder that this tree lies in.
  as_account tee "$folder/pyftpd.py" <"$(dirname "$0")/pyftpd.py" >/dev/null
}

server_command() {
  command=(/usr/bin/python3 "$folder/pyftpd.py" "$port" "$folder/root" 'p@ss:w/rd')
}

server_ready() { (exec 3<>"/dev/tcp/127.0.0.1/$port"); }

server_settings() {
  echo "url=ftp://farm:p%40ss%3Aw%2Frd@127.0.0.1:$port/"
  echo "root=$folder/root"
}

server_main "$@"
