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
