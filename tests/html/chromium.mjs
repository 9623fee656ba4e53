// Headless Chromium for the page tests: the installed browser, driven by
// puppeteer-core from the npm packages that the build installed
// (web/package-lock.json), with WebGL through SwiftShader.
import { spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import path from "node:path";

/** The Chromium on PATH (or VELTO_CHROMIUM), or undefined. */
export function findChromium() {
  return process.env.VELTO_CHROMIUM || ["chromium", "chromium-browser", "google-chrome"]
    .map((name) => spawnSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).stdout.trim())
    .find((found) => found);
}

/** A headless browser: `nodeModules` holds puppeteer-core. */
export function launchChromium(chromium, nodeModules) {
  const puppeteer = createRequire(path.join(nodeModules, "noop.js"))("puppeteer-core");
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    // Chromium refuses to start as root without --no-sandbox; users are not root.
    args: [
      ...(process.getuid?.() === 0 ? ["--no-sandbox"] : []),
      "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
    ],
  });
}

/** Collects the page's console errors, uncaught errors and failed requests into `problems`. */
export function watchProblems(page, problems) {
  page.on("console", (message) => message.type() === "error" && problems.push(message.text()));
  page.on("pageerror", (error) => problems.push(error.message));
  page.on("requestfailed", (request) => problems.push(`request ${request.url()} failed`));
}
