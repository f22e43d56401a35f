#!/usr/bin/env bash
# Writes the assembler stubs through which the program reaches a shared library that it loads
# only when it first calls into it (terminal/lazy_library.cpp loads it and fills them in):
#   lazy-library-stubs.sh ARCHIVE LIBRARY OUT.S
# Every symbol that ARCHIVE's objects use and LIBRARY defines gets one: a function a jump
# through a slot that first points at the loader, a variable (a vtable, a type's information)
# room of its size that the loader copies the library's own into. All are hidden, so that the
# library, once loaded, still binds to itself.
set -euo pipefail
# sort and join must agree on the order of the names.
export LC_ALL=C
archive=${1:?usage: lazy-library-stubs.sh ARCHIVE LIBRARY OUT.S}
library=$(realpath "${2:?usage: lazy-library-stubs.sh ARCHIVE LIBRARY OUT.S}")
out=${3:?usage: lazy-library-stubs.sh ARCHIVE LIBRARY OUT.S}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

nm -u --format=posix "$archive" 2>/dev/null | awk 'NF >= 2 {print $1}' | sort -u >"$tmp/used"
# NAME TYPE SIZE of what the library defines and exports.
readelf --dyn-syms -W "$library" |
  awk '$7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK") && ($4 == "FUNC" || $4 == "OBJECT") {
         name = $8; sub(/@.*/, "", name); print name, $4, $3}' | sort -u -k1,1 >"$tmp/defined"
join "$tmp/used" "$tmp/defined" >"$tmp/stubs"
soname=$(readelf -d "$library" | sed -n 's/.*Library soname: \[\(.*\)\].*/\1/p')
[ -n "$soname" ] || { echo "lazy-library-stubs.sh: $library has no soname" >&2; exit 1; }
[ -s "$tmp/stubs" ] || { echo "lazy-library-stubs.sh: $archive uses nothing of $library" >&2; exit 1; }

awk -v soname="$soname" '
  # readelf gives a large size in hexadecimal.
  function number(s,   n, i) {
    if (s !~ /^0x/) return s + 0
    n = 0
    for (i = 3; i <= length(s); i++) n = n * 16 + index("0123456789abcdef", tolower(substr(s, i, 1))) - 1
    return n
  }
  BEGIN { nf = 0; no = 0 }
  $2 == "FUNC" { fn[nf++] = $1 }
  $2 == "OBJECT" { obj[no] = $1; size[no] = number($3); no++ }
  END {
    print "# Made by scripts/lazy-library-stubs.sh: do not edit."
    print "\t.section .note.GNU-stack,\"\",@progbits"
    # The slots and the copies share pages of their own, which the loader makes read-only once
    # they are filled in.
    print "\t.section .data.ravelo_lazy,\"aw\",@progbits"
    print "\t.balign 4096"
    print "\t.globl ravelo_lazy_begin\n\t.hidden ravelo_lazy_begin\nravelo_lazy_begin:"
    print "\t.globl ravelo_lazy_slots\n\t.hidden ravelo_lazy_slots\nravelo_lazy_slots:"
    for (i = 0; i < nf; i++) print "\t.quad ravelo_lazy_first_" i
    for (i = 0; i < no; i++) {
      print "\t.balign 16\n\t.globl " obj[i] "\n\t.hidden " obj[i] "\n\t.type " obj[i] ",@object"
      print "\t.size " obj[i] "," size[i] "\n" obj[i] ":\n\t.zero " size[i]
    }
    print "\t.balign 4096"
    print "\t.globl ravelo_lazy_end\n\t.hidden ravelo_lazy_end\nravelo_lazy_end:"

    print "\t.section .data.rel.ro,\"aw\",@progbits\n\t.balign 8"
    print "\t.globl ravelo_lazy_names\n\t.hidden ravelo_lazy_names\nravelo_lazy_names:"
    for (i = 0; i < nf; i++) print "\t.quad ravelo_lazy_name_" i
    print "\t.quad 0"
    print "\t.globl ravelo_lazy_objects\n\t.hidden ravelo_lazy_objects\nravelo_lazy_objects:"
    for (i = 0; i < no; i++) print "\t.quad ravelo_lazy_object_name_" i ", " obj[i] ", " size[i]
    print "\t.quad 0, 0, 0"

    print "\t.section .rodata.ravelo_lazy,\"a\",@progbits"
    print "\t.globl ravelo_lazy_library\n\t.hidden ravelo_lazy_library\nravelo_lazy_library:"
    print "\t.asciz \"" soname "\""
    for (i = 0; i < nf; i++) print "ravelo_lazy_name_" i ":\n\t.asciz \"" fn[i] "\""
    for (i = 0; i < no; i++) print "ravelo_lazy_object_name_" i ":\n\t.asciz \"" obj[i] "\""

    print "\t.text"
    for (i = 0; i < nf; i++) {
      print "\t.globl " fn[i] "\n\t.hidden " fn[i] "\n\t.type " fn[i] ",@function"
      print fn[i] ":\n\tjmp *ravelo_lazy_slots+" 8 * i "(%rip)\n\t.size " fn[i] ", .-" fn[i]
    }
    for (i = 0; i < nf; i++)
      print "ravelo_lazy_first_" i ":\n\tpushq $" i "\n\tjmp ravelo_lazy_first"
    # The first call of any: the arguments kept (in registers, and the vector count in rax)
    # while the library is loaded, then on to the function asked for.
    print "ravelo_lazy_first:"
    print "\tpushq %rdi\n\tpushq %rsi\n\tpushq %rdx\n\tpushq %rcx\n\tpushq %r8\n\tpushq %r9\n\tpushq %rax"
    print "\tsubq $136, %rsp"
    for (x = 0; x < 8; x++) print "\tmovdqu %xmm" x ", " 16 * x "(%rsp)"
    print "\tcall ravelo_lazy_load@PLT"
    for (x = 0; x < 8; x++) print "\tmovdqu " 16 * x "(%rsp), %xmm" x
    print "\taddq $136, %rsp"
    print "\tpopq %rax\n\tpopq %r9\n\tpopq %r8\n\tpopq %rcx\n\tpopq %rdx\n\tpopq %rsi\n\tpopq %rdi"
    print "\tpopq %r11\n\tleaq ravelo_lazy_slots(%rip), %r10\n\tjmp *(%r10,%r11,8)"
  }' "$tmp/stubs" >"$out"
