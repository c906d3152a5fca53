# bash completion for qprdr, the Quillpost QWK mail reader: its long
# options, its one-letter switches and packet files (*.QWK, any case).
_qprdr() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  case $cur in
    --*)
      COMPREPLY=($(compgen -W '--help --version' -- "$cur"))
      ;;
    -*)
      COMPREPLY=($(compgen -W '-a -A -B -b -d -e -F -h -i -m -n -p -P -q -r -S -u -v -w --help --version' -- "$cur"))
      ;;
    *)
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -f -X '!*.[qQ][wW][kK]' -- "$cur") $(compgen -d -- "$cur"))
      ;;
  esac
}
complete -F _qprdr qprdr
