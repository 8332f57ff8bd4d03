# The opening of the scripts that use the real program through its window: the program (the
# script's first argument), xvfb.bash and table_play.bash with the tools they need, the folder of
# the run's shots (<build>/screenshots/SHOTS, emptied), the data folder, the screen description
# and the end of the whole run. Not a test itself; a script starts with
#   source "$(dirname "$(realpath "$0")")/../lib/window_test.bash" "$1" SHOTS SECONDS
hokm=$(realpath "$1")
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.bash"
source "$(dirname "${BASH_SOURCE[0]}")/table_play.bash"
xvfb_require xdotool xwd
out=$(dirname "$hokm")/screenshots/$2
mkdir -p "$out"
rm -f "$out"/*.png
data=$work/data
ui=$work/ui.txt
deadline=$((SECONDS + $3))
