#!/bin/sh
# Makes the game's background loop: a soft arpeggio over four chords, a few seconds long,
# written as low-bitrate OGG Vorbis to content/sound/music.ogg. Needs sox with Vorbis support.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
out="${1:-$here/content/sound/music.ogg}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

beat=0.25  # one arpeggio note, in seconds (120 beats a minute, eighth notes)
# Four bars, each one chord played up and down: C major, A minor, F major, G major.
chords="C4 E4 G4 C5 G4 E4 C4 E4
A3 C4 E4 A4 E4 C4 A3 C4
F3 A3 C4 F4 C4 A3 F3 A3
G3 B3 D4 G4 D4 B3 G3 B3"
bass="C3 A2 F2 G2"

n=0
for note in $chords; do
  # A plucked tone with a quick attack and a gentle decay.
  sox -n -r 44100 -c 1 "$tmp/a$n.wav" synth "$beat" pluck "$note"
  sox "$tmp/a$n.wav" "$tmp/n$n.wav" fade q 0.01 "$beat" 0.18 vol 0.5
  n=$((n + 1))
done
i=0
files=""
while [ $i -lt $n ]; do files="$files $tmp/n$i.wav"; i=$((i + 1)); done
sox $files "$tmp/arp.wav"

b=0
bfiles=""
for note in $bass; do
  sox -n -r 44100 -c 1 "$tmp/b$b.wav" synth 2 sine "$note" fade h 0.05 2 0.6 vol 0.35
  bfiles="$bfiles $tmp/b$b.wav"
  b=$((b + 1))
done
sox $bfiles "$tmp/bass.wav"

# Mix, soften the top, add a little room, and keep the loop seamless (no tail past 8 s).
sox -m "$tmp/arp.wav" "$tmp/bass.wav" "$tmp/mix.wav"
sox -V1 "$tmp/mix.wav" -c 2 "$tmp/room.wav" lowpass 3200 reverb 30 50 60 trim 0 8 norm -3
mkdir -p "$(dirname "$out")"
sox "$tmp/room.wav" -C 0 "$out"
echo "wrote $out ($(wc -c < "$out") bytes)"
