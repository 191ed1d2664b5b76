#!/usr/bin/env bash
# Checks the include layering of the sources; prints every include that
# crosses a layer the wrong way and fails when there is one.
#
#   platform (ole/)        the COM runtime: includes only itself
#   include/base (base/)   the host's data types the records carry: ole/, base/
#   include/internal       the records shared with the host: ole/, base/, internal/
#   include/ziqlon         the server's public interface: ole/, ziqlon/
#   host (host/)           the host stand-in: the layers above, host/, ziqlon/
#   src/framework          the framework core: the layers above, idl/, framework/ (not its blocks)
#   src/framework/blocks   the shared member blocks: the layers above, framework/
#   src/<subsystem>        one subsystem: the layers above, framework/, itself
#
# Generated headers (idl/, internal/) count as the layer of what they declare.
# An include without a folder names a file of the including file's own folder.
set -uo pipefail
cd "$(dirname "$0")/.."

grep -rnE '^[[:space:]]*#[[:space:]]*include "[^"]+/' platform include host src \
     --include='*.h' --include='*.cpp' |
  awk '
    function allowed(file, target,    top, dir) {
      top = target; sub(/\/.*/, "", top)
      if (file ~ /^platform\/src\//) return top == "ole" || top == "tlb"
      if (file ~ /^platform\//) return top == "ole"
      if (file ~ /^include\/base\//) return top == "ole" || top == "base"
      if (file ~ /^include\/internal\//) return top == "ole" || top == "base" || top == "internal"
      if (file ~ /^include\/ziqlon\//) return top == "ole" || top == "ziqlon"
      lower = (top == "ole" || top == "base" || top == "internal" || top == "host" || top == "ziqlon")
      if (file ~ /^host\//) return lower
      if (file ~ /^src\/framework\/blocks\//) return lower || top == "idl" || top == "framework"
      if (file ~ /^src\/framework\/[^\/]+$/)
        return lower || top == "idl" || (top == "framework" && target !~ /^framework\/blocks\//)
      if (file ~ /^src\/[^\/]+\//) {
        dir = file; sub(/^src\//, "", dir); sub(/\/.*/, "", dir)
        return lower || top == "idl" || top == "framework" || top == dir
      }
      return 1
    }
    {
      file = $0; sub(/:.*/, "", file)
      target = $0; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
      if (!allowed(file, target)) { print "layering: " file " includes \"" target "\""; bad = 1 }
    }
    END {
      if (bad) { print "layering: failed"; exit 1 }
      print "layering: ok"
    }'
