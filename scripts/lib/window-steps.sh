# Steps in the program's real window on a virtual screen, shared by the scripts that
# install a subject through the catalogue (scripts/subject-install, scripts/full-walk).
# Sourced inside the xvfb-run shell; $output names the picture folder.

# Waits for a line of the program's log: wait_for <text> <program folder>.
wait_for() {
    for _ in $(seq 300); do grep -q "$1" "$2/logs.txt" 2>/dev/null && return 0; sleep 0.1; done
    echo "no \"$1\" in $2/logs.txt" >&2
    tail -n 20 "$2/logs.txt" >&2 || true
    return 1
}

# The whole screen as a picture: shot <file name>.
shot() {
    sleep 1
    import -window root "$output/$1"
    echo "saved $output/$1"
}

# The program restarts itself detached: it is found by its own file, and ended by its id.
end_program() {
    for entry in /proc/[0-9]*; do
        if [ "$(readlink "$entry/exe" 2>/dev/null)" = "$1/questionbank" ]; then kill "${entry#/proc/}"; fi
    done
}

# Checks that a fresh program folder shows the catalogue as its only window, installs
# the first subject of the first group and area with its row button there, and waits for
# the restart on it. Run in the program folder; pictures named <prefix>-*.png.
install_first_subject() {
    local prefix="$1" window
    QT_QPA_PLATFORM=xcb ./questionbank &
    wait_for "没有可用的题库" .
    window=$(xdotool search --sync --name "选择科目" | head -n1)
    if [ -n "$(xdotool search --onlyvisible --name "." | grep -v -x "$window")" ]; then
        echo "the catalogue is not the only window" >&2
        return 1
    fi
    shot "$prefix-catalogue.png"
    # The first group opens with a click on its line, its area with one on the next.
    xdotool mousemove --window "$window" 60 110 click 1 sleep 0.3 mousemove --window "$window" 80 142 click 1
    shot "$prefix-catalogue-open.png"
    # Tab from the tree to the first row's button, which shows that it holds the keyboard.
    xdotool key Tab
    shot "$prefix-catalogue-keyboard.png"
    # The search tab; Return in its empty search box lists every subject.
    xdotool mousemove --window "$window" 148 61 click 1 sleep 0.3 mousemove --window "$window" 300 103 click 1
    xdotool key Return
    shot "$prefix-search-tab.png"
    xdotool mousemove --window "$window" 52 61 click 1 sleep 0.3
    # The row button sits at the right end of the subject line.
    xdotool mousemove --window "$window" 750 163 click 1
    wait_for "科目已安装到" .
    wait_for "主窗口已启动" .
    shot "$prefix-restarted-on-the-subject.png"
}
