# shellcheck shell=bash
# The demo subject's lesson files, shared by scripts/run and the lesson walks. Sourced.
# The small demo bank's lessons (docs/demo-bank.md) have the addresses
# http://127.0.0.1:8765/lessons/<lesson name>.mp4, which tools/lessonserver answers from a
# folder holding one file per lesson under that name.
demo_lesson_names=("01-牙体解剖概论" "02-恒牙外形" "03-龋病" "04-基础串讲")

# make_demo_lessons <folder> <program folder> <lessontool> [seconds] [lavfi picture source]
# Makes each missing lesson: a generated clip with a tone of its own, scrambled with the
# program folder's amount as the player there expects. The tone is faded in and the encoder
# leaves its name out: the tool refuses sound whose packets the player could not restore. A lesson appears in the folder only
# once it is complete, so an interrupted run just makes the rest the next time.
make_demo_lessons() {
    local folder="$1" program_dir="$2" lessontool="$3" seconds="${4:-30}"
    local picture="${5:-testsrc2=size=640x480:rate=25}"
    local work frequency=330 name
    mkdir -p "$folder"
    work="$(mktemp -d)"
    for name in "${demo_lesson_names[@]}"; do
        frequency=$((frequency + 110))
        [ -f "$folder/$name.mp4" ] && continue
        echo "Making the demo lesson $folder/$name.mp4"
        if ! ffmpeg -nostdin -v error -y -f lavfi -i "$picture:duration=$seconds" \
            -f lavfi -i "sine=frequency=$frequency:sample_rate=44100:duration=$seconds" \
            -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 25 -c:a aac -ac 2 -flags:a +bitexact \
            -af afade=t=in:d=0.2 "$work/plain.mp4" \
            || ! (cd "$program_dir" && "$lessontool" scramble "$work/plain.mp4" "$work/lesson.mp4") \
                >"$work/scramble.log" 2>&1 \
            || ! mv "$work/lesson.mp4" "$folder/$name.mp4"; then
            cat "$work/scramble.log" >&2 2>/dev/null || true
            rm -rf "$work"
            return 1
        fi
    done
    rm -rf "$work"
}
