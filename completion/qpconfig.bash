# bash completion for qpconfig, the Quillpost setup program.
_qpconfig() {
  COMPREPLY=($(compgen -W '--report --help --version' -- "${COMP_WORDS[COMP_CWORD]}"))
}
complete -F _qpconfig qpconfig
