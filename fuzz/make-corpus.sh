#!/usr/bin/env bash
# Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/: a few small inputs
# each, from the shipped defaults and the shapes the program meets. The default archives come
# from a built program folder (default: build/asan/KavroQR).
set -euo pipefail
cd "$(dirname "$0")/.."
program="${1:-build/asan/KavroQR}"
out=fuzz/corpus
rm -rf "$out"
seed() { mkdir -p "$out/$1"; printf -- "$3" > "$out/$1/$2"; }
# count bytes into the file: first, first + step, ... (mod 256)
pattern() { mkdir -p "$(dirname "$1")"; for ((i = 0; i < $2; i++)); do printf "\\x$(printf %02x $((($3 + $4 * i) % 256)))"; done > "$1"; }

for t in configuration_text configuration_file; do
    mkdir -p "$out/$t"
    cp data/defaults/default_KavroQRE.json data/defaults/default_KavroQRM.json "$out/$t/"
    seed $t duplicates '{"Baud":1,"baud":"2","ProductKey":12,"X":[1,{"a":null}]}'
    seed $t bom '\xef\xbb\xbf{"ProductKey":"\xd0\x9a\xd0\xbb"}'
    seed $t key-bom '\xef\xbb\xbf{"ProductKey":"\xef\xbb\xbf\xef\xbb\xbfkey"}'
done

# Model, members (key, kind, value), or raw text.
seed load_plan keylight '\x01\x03\x11\x00\x01\x00\x02\x00\x1b'
seed load_plan orders '\x00\x04\x0a\x00\x02\x0d\x00\x03\x11\x00\x01\x01\x00\x03'
seed load_plan key '\x02\x02\x00\x03\x00\x02\x08QUARNXYZ'

seed cli_arguments set 'set\0Baud=9600\0WiegandPulseWidth=20\0--dry-run'
seed cli_arguments lookalike 'set\0\xe2\x84\xaaeyLight=1\0R\xc5\xbfAddress=2'
seed cli_arguments list '--json\0set\0--list'
seed cli_arguments items 'SET\0wiegandformat=wiegand 34\0qroperatingmode=\xd0\xa7\xd0\xb8\xd0\xbb\xd0\xb8'

mkdir -p "$out/default_archive"
cp "$program"/Data/Conf/default_KavroQRE.dat "$program"/Data/Conf/default_KavroQRM.dat "$out/default_archive/"

# Flag, CRC-32, compressed size, password length and text, skip, then the data.
seed encrypted_entry short '\x01\x00\x12\x34\x56\x78\x20\x00\x00\x00\x07Secret7\x00abcdefghijklmnopqrstuvwxyz0123456789'

seed ini_file crlf '\x0c[autoupdate]\r\nenabled=1\r\nDistributionDir=\\\\srv\\share\r\n'
seed ini_file lone-cr '\x08[autoupdate]\nenabled=1\r'
seed ini_file stamp '\x10; c\n[other]\na=b\n[AutoUpdate]\n DistributionFileDateChange = old\n'
seed ini_file utf8 '\x04\xef\xbb\xbf[autoupdate]\nenabled=0'

# Statuses, lengths, operation and record, then the answer's bytes.
pattern "$out/block/zeros" 400 0 0
pattern "$out/block/rising" 400 3 5
pattern "$out/block/card" 400 49 7

seed firmware_name vke 'Kavro-QR-VKE-1.0.3'
seed firmware_name hm 'kavro-qr-hm-2.0.1-beta'
seed firmware_name odd '-Kavro--QR-VK-'

seed hex_text keys '\x06\x0cA0A1A2A3A4A5'
seed hex_text bad '\x02\x020g1Z'

seed command_line file 'UpdateFirmwareDev=/tmp/image.bin\0CloseAfterExecute'
seed command_line folder 'updatefirmwaredev\0closeafterexecute'
seed command_line conf 'UploadConfDev= a.conf \0UploadDefConfDev'
echo "Seed corpora written to $out"
