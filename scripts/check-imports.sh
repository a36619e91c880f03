#!/usr/bin/env bash
# check-imports.sh OBJDUMP PROGRAM...
# Fails when a Windows program imports a DLL that is not part of Windows itself (a C++
# run-time, libgcc or winpthread that static linking should have taken in).
set -euo pipefail
objdump=$1
shift
system='^(kernel32|advapi32|msvcrt|ucrtbase|api-ms-win-.*|bcrypt|shell32|user32|ole32|oleaut32|ws2_32|mswsock|shlwapi|crypt32|secur32|iphlpapi|userenv|ntdll)\.dll$'
status=0
for program in "$@"; do
  while read -r dll; do
    if ! grep -qiE "$system" <<<"$dll"; then
      echo "$(basename "$program") imports $dll, which Windows does not have" >&2
      status=1
    fi
  done < <("$objdump" -p "$program" | awk '/DLL Name:/ { print $3 }')
done
exit "$status"
