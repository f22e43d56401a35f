# bash completion for ravelo: its options, folders for FOLDER, files after --from-ldif.

_ravelo() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]} word
  local options="--rebuild --mouse --quick --fill --no-mouse --no-quick --no-fill --find --all --any --either
    --count --vcard --mail-query --from-ldif --help --version"
  COMPREPLY=()
  case $prev in
    --find | --all | --any | --mail-query) return 0 ;;  # a text of the user's own
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    return 0
  fi
  # After --from-ldif the word is an LDIF file; anywhere else it is the directory's folder.
  for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    if [[ $word == --from-ldif ]]; then
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return 0
    fi
  done
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -d -- "$cur")
}
complete -F _ravelo ravelo
