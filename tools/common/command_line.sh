# The command line of our shell tools, read one way for all of them, as
# ToolCommandLine reads the programs': --help or -h prints the tool's usage
# on standard output (status 0); an option it does not know, or a word it
# finds wrong, is refused on standard error (status 2), before the tool does
# anything. Sourced after the tool sets tool_name and tool_command and
# defines usage; answer_help_or_refuse "$@" then reads the options.

refuse() {
  echo "$tool_name: $1 ($tool_command --help shows the usage)" >&2
  exit 2
}

answer_help_or_refuse() {
  local argument
  for argument in "$@"; do
    case "$argument" in
      -h | --help) usage; exit 0 ;;
      -?*) refuse "unknown option $argument" ;;
    esac
  done
}
