#!/usr/bin/env bash
# Certificates for the HTTPS tests, into DIR: a test certificate authority (ca.pem), a server
# certificate for 127.0.0.1 signed by it (server.pem, server.key), and a self-signed one for the
# same address that a client trusting only the test authority must refuse (stranger.pem,
# stranger.key). Not a test itself: the HTTPS test runs it.
#   tests/services/make_test_ca.bash DIR
set -euo pipefail
cd "$1"
ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
openssl req -x509 "${ec[@]}" -keyout ca.key -out ca.pem -days 2 -subj "/CN=Hokm Test CA" \
  2>/dev/null
openssl req "${ec[@]}" -keyout server.key -out server.csr -subj "/CN=127.0.0.1" 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n' >server.ext
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem \
  -days 2 -extfile server.ext 2>/dev/null
openssl req -x509 "${ec[@]}" -keyout stranger.key -out stranger.pem -days 2 \
  -subj "/CN=127.0.0.1" -addext "subjectAltName=IP:127.0.0.1" 2>/dev/null
