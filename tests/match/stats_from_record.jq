# The player's statistics counted from game records, in the shape of the "stats" of
# `hokm prefs dump` with zero counts left out and keys sorted (run with jq -n -S).
#   $ref: a record (--slurpfile), of which only its first $hands hands count (-1: all), the end
#         of a match counted with the match's last hand;
#   $res: a record played after it in the same data folder (--slurpfile; may be empty), whose
#         "resume" line carries on the match in progress.
def upto($n):
  if $n < 0 then .
  elif $n == 0 then []
  else . as $ev
    | [range(0; length) | select($ev[.].ev == "hand_end")] as $ends
    | if ($ends | length) <= $n then $ev
      else $ends[$n - 1] as $k
        | $ev[0:$k + 1] + (if $ev[$k + 1].ev == "match_end" then [$ev[$k + 1]] else [] end)
      end
  end;
def add($k; $n): .stats[.d][$k] = ((.stats[.d][$k] // 0) + $n);
# The trump choice code of a resumed hand: the suit, or Saras 4, Naras 5, Taknaras 6.
def choice($e):
  {"0": $e.hokm, "1": 5, "2": 4, "3": 6}[$e.game_type | tostring];
reduce (($ref | upto($hands)) + $res)[] as $e ({stats: {}, d: "0", trump: null, streak: {}};
  if $e.ev == "match" then .d = ($e.difficulty | tostring) | .trump = null
  elif $e.ev == "resume" then
    .d = ($e.difficulty | tostring)
    | .trump = (if $e.hakem == 0 and $e.from == "play" then choice($e) | tostring else null end)
  elif $e.ev == "deal" then .trump = null
  elif $e.ev == "trump" then (if $e.seat == 0 then .trump = ($e.code | tostring) else . end)
  elif $e.ev == "hand_end" then
    ($e.score[0] > $e.score[1]) as $won
    | (if $won then $e.score[1] else $e.score[0] end) as $loser
    | add(if $won then "hands_won" else "hands_lost" end; 1)
    | (if $loser == 0 then add(if $won then "shutouts_given" else "shutouts_taken" end; 1)
       else . end)
    | (if .trump != null then add("trump_chosen_" + .trump; 1)
         | (if $won then add("trump_won_" + .trump; 1) else . end)
       else . end)
  elif $e.ev == "match_end" then
    add("matches_played"; 1)
    | (if $e.win then
         add("matches_won"; 1)
         | .streak[.d] = ((.streak[.d] // 0) + 1)
         | .stats[.d].streak = .streak[.d]
         | .stats[.d].longest_streak = ([.stats[.d].longest_streak // 0, .streak[.d]] | max)
       else .streak[.d] = 0 | .stats[.d].streak = 0 end)
  else . end)
| .stats | map_values(with_entries(select(.value != 0))) | with_entries(select(.value != {}))
