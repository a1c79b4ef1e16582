#!/usr/bin/env bash
# An FTP server that lists folders as "ls -l" does and knows no MLSD; see lib.sh for its use.
# Without root there is no account to log in to: the one user is "ftp", whose password is in a list. Nothing is
# chrooted, so a link out of the root really leads out of it.
# STATE tells: url (with user and password, ends in "/"), root (the folder behind it, writable for the tests), and ca
# (the authority to trust) where the server demands TLS: ftpes.sh and ftps.sh are this script with `tls` set.
. "$(dirname "$0")/lib.sh"

server_name=${server_name:-vsftpd}
tls=${tls:-}  # empty, or "explicit" (AUTH TLS) or "implicit"
server_account=ftp

server_create() {
  as_account mkdir -m 777 "$folder/root"
  chmod 755 "$folder"
  echo "shared-secret" | as_account tee "$folder/passwords" >/dev/null
  as_account tee "$folder/vsftpd.conf" >/dev/null <<CONF
listen=YES
listen_address=127.0.0.1
listen_port=$port
background=NO
run_as_launching_user=YES
seccomp_sandbox=NO
connect_from_port_20=NO
pasv_address=127.0.0.1
anonymous_enable=YES
local_enable=NO
secure_email_list_enable=YES
email_password_file=$folder/passwords
ftp_username=$(as_account id -un)
anon_root=$folder/root
allow_writeable_chroot=YES
anon_world_readable_only=NO
anon_umask=000
write_enable=YES
anon_upload_enable=YES
anon_mkdir_write_enable=YES
anon_other_write_enable=YES
xferlog_enable=NO
CONF
  [ -n "$tls" ] || return 0
  as_account openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=127.0.0.1" \
    -addext "subjectAltName=IP:127.0.0.1" -keyout "$folder/key.pem" -out "$folder/ca.pem" 2>/dev/null
  as_account tee -a "$folder/vsftpd.conf" >/dev/null <<CONF
ssl_enable=YES
implicit_ssl=$([ "$tls" = implicit ] && echo YES || echo NO)
allow_anon_ssl=YES
force_anon_logins_ssl=YES
force_anon_data_ssl=YES
rsa_cert_file=$folder/ca.pem
rsa_private_key_file=$folder/key.pem
CONF
}

server_command() { command=(vsftpd "$folder/vsftpd.conf"); }

server_ready() { (exec 3<>"/dev/tcp/127.0.0.1/$port"); }

server_settings() {
  local scheme=ftp
  [ "$tls" != explicit ] || scheme=ftpes
  [ "$tls" != implicit ] || scheme=ftps
  echo "url=$scheme://ftp:shared-secret@127.0.0.1:$port/"
  echo "root=$folder/root"
  [ -z "$tls" ] || echo "ca=$folder/ca.pem"
}

server_main "$@"
