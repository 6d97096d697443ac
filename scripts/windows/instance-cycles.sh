#!/usr/bin/env bash
# 50 instances of pyrovane.dll started and stopped under Wine leave no GL
# object behind.
source "$(dirname "$0")/common.sh"
windows_ready wine "$@"

say "50 instances started and stopped"
wine_run ./pyrovane-instance-cycles.exe pyrovane.dll 50 ||
  fail "instance cycles under Wine left GL objects behind or failed"
