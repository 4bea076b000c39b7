#!/usr/bin/env bash
# The browser edition's tests: the core built for the browser against the
# native build, then the page in headless chromium and in headless firefox,
# and the JavaScript module under Node.
# Usage: run.sh NATIVE_BUILD PAGE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "$1")
page=$(realpath "$2")
bash "$here/equality.sh" "$build" "$(dirname "$(dirname "$page")")"
# playwright-core and puppeteer-core as the lock file pins them; they download no browser.
(cd "$here/../../web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
PKBRLE_CLI="$build/cli/pkbrle-cli" PKBRLE_PAGE="$page" PKBRLE_MODULE="$(dirname "$page")/npm/pkbrle.mjs" \
  node --test "$here/page.test.mjs" "$here/patches.test.mjs" "$here/watch.test.mjs" "$here/labels.test.mjs" "$here/copy.test.mjs" \
    "$here/values.test.mjs" "$here/firefox.test.mjs" \
    "$here/module.test.mjs" "$here/worker_choice.test.mjs"
