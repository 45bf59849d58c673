// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/overlay_pages.h"

namespace skyvane {
namespace {

// Everything inline: OBS's browser source may have no network, and a page that loads
// nothing from elsewhere shows the same on every machine. Colours and sizes are CSS
// variables so that OBS's "Custom CSS" can change them without a copy of the page.
constexpr std::string_view PAGE = R"PAGE(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Skyvane overlay</title>
<style>
:root {
  --scale: 1;
  --font: "Segoe UI", "Noto Sans", "DejaVu Sans", sans-serif;
  --mono: "Consolas", "Noto Sans Mono", "DejaVu Sans Mono", monospace;
  --text: #ffffff;
  --muted: #b8c4d0;
  --panel: rgba(16, 22, 30, 0.55);
  --radius: 10px;
  --gimbal-size: 150px;
  --gimbal-box: rgba(255, 255, 255, 0.35);
  --gimbal-cross: rgba(255, 255, 255, 0.18);
  --stick: #ff3b30;
  --trail: #ff9f0a;
  --throttle: #30d158;
  --bar-back: rgba(255, 255, 255, 0.15);
  --good: #30d158;
  --bad: #ff453a;
  --value-size: 28px;
  --label-size: 13px;
  --fade: 0.6s;
}
html, body { margin: 0; padding: 0; background: transparent; overflow: hidden; }
body { font-family: var(--font); color: var(--text); }
#overlay {
  display: inline-flex; flex-wrap: wrap; gap: calc(12px * var(--scale)); align-items: flex-end;
  padding: calc(8px * var(--scale)); transform-origin: 0 0;
  opacity: 0; transition: opacity var(--fade);
}
#overlay.live { opacity: 1; }
.part { background: var(--panel); border-radius: var(--radius); padding: calc(8px * var(--scale)); }
.hidden, .no-laps { display: none !important; }
#sticks { display: flex; gap: calc(10px * var(--scale)); align-items: flex-end; }
canvas.gimbal { width: calc(var(--gimbal-size) * var(--scale));
  height: calc(var(--gimbal-size) * var(--scale)); display: block; }
#throttle-bar { width: calc(14px * var(--scale)); height: calc(var(--gimbal-size) * var(--scale));
  background: var(--bar-back); border-radius: 4px; position: relative; overflow: hidden; }
#throttle-fill { position: absolute; left: 0; right: 0; bottom: 0; height: 0;
  background: var(--throttle); }
.values { display: grid; grid-template-columns: auto auto; column-gap: calc(12px * var(--scale));
  align-items: baseline; }
.label { font-size: calc(var(--label-size) * var(--scale)); color: var(--muted); }
.value { font-family: var(--mono); font-size: calc(var(--value-size) * var(--scale));
  text-align: right; white-space: pre; }
#lap-list { font-family: var(--mono); font-size: calc(var(--label-size) * var(--scale));
  margin: calc(4px * var(--scale)) 0 0; padding: 0; list-style: none; color: var(--muted); }
.ahead { color: var(--good); }
.behind { color: var(--bad); }
</style>
</head>
<body>
<div id="overlay">
  <div id="sticks" class="part" data-part="sticks">
    <canvas id="gimbal-left" class="gimbal"></canvas>
    <div id="throttle-bar" data-part="throttle"><div id="throttle-fill"></div></div>
    <canvas id="gimbal-right" class="gimbal"></canvas>
  </div>
  <div id="flight" class="part values" data-part="speed">
    <span class="label" data-part="speed">speed</span>
    <span class="value" id="speed" data-part="speed">-</span>
    <span class="label" data-part="altitude">altitude</span>
    <span class="value" id="altitude" data-part="altitude">-</span>
    <span class="label" data-part="battery">battery</span>
    <span class="value" id="battery" data-part="battery">-</span>
  </div>
  <div id="laps" class="part no-laps" data-part="laps">
    <div class="values">
      <span class="label">lap</span><span class="value" id="lap">-</span>
      <span class="label">time</span><span class="value" id="lap-time">-</span>
      <span class="label">last</span><span class="value" id="last-lap">-</span>
      <span class="label">best</span><span class="value" id="best-lap">-</span>
      <span class="label">delta</span><span class="value" id="delta">-</span>
    </div>
    <ul id="lap-list"></ul>
  </div>
</div>
<script>
"use strict";
(function () {
  const params = new URLSearchParams(location.search);
  const number = (name, fallback, low, high) => {
    const v = parseFloat(params.get(name));
    return Number.isFinite(v) ? Math.min(high, Math.max(low, v)) : fallback;
  };
  const mode = Math.round(number("mode", 2, 1, 4));
  const trailSeconds = number("trail", 0.5, 0, 5);
  const scale = number("scale", 1, 0.1, 10);
  const units = { kmh: [3.6, "km/h"], mph: [2.2369362920544, "mph"], mps: [1, "m/s"] }[
    params.get("units") || "kmh"] || [3.6, "km/h"];
  const STALE_MS = 3000;

  // Which parts show: the page's own part, or all of them at "/", narrowed by show=.
  const pagePart = { "/sticks": ["sticks", "throttle"], "/speed": ["speed", "altitude", "battery"],
    "/laps": ["laps"] }[location.pathname];
  const shown = params.has("show") ? params.get("show").split(",").map((s) => s.trim())
    : pagePart || ["sticks", "throttle", "speed", "altitude", "battery", "laps"];
  document.documentElement.style.setProperty("--scale", String(scale));
  if (params.has("fade")) {
    document.documentElement.style.setProperty("--fade", number("fade", 0.6, 0, 10) + "s");
  }
  for (const el of document.querySelectorAll("[data-part]")) {
    const part = el.dataset.part;
    const container = el.id === "sticks" || el.id === "flight";
    const visible = container ? [...el.querySelectorAll("[data-part]")].some(
      (c) => shown.includes(c.dataset.part)) || shown.includes(part) : shown.includes(part);
    el.classList.toggle("hidden", !visible);
  }
  if (!shown.includes("sticks")) {
    for (const id of ["gimbal-left", "gimbal-right"]) document.getElementById(id).classList.add("hidden");
  }

  // Sticks on each gimbal per mode: [horizontal, vertical] of the left, then the right.
  const MODES = { 1: [["yaw", "pitch"], ["roll", "throttle"]], 2: [["yaw", "throttle"], ["roll", "pitch"]],
    3: [["roll", "pitch"], ["yaw", "throttle"]], 4: [["roll", "throttle"], ["yaw", "pitch"]] };
  const layout = MODES[mode];
  const axis = (m, name) => {
    const v = m[name];
    if (typeof v !== "number") return 0;
    return name === "throttle" ? v * 2 - 1 : v;  // throttle 0..1, the others -1..1
  };

  const css = getComputedStyle(document.documentElement);
  const color = (name) => css.getPropertyValue(name).trim();
  const overlay = document.getElementById("overlay");
  const gimbals = [document.getElementById("gimbal-left"), document.getElementById("gimbal-right")];
  const text = (id, value) => {
    const el = document.getElementById(id);
    if (el.textContent !== value) el.textContent = value;
  };
  const fixed = (v, digits) => (typeof v === "number" ? v.toFixed(digits) : "-");
  const lapText = (s) => {
    if (typeof s !== "number") return "-";
    const m = Math.floor(Math.abs(s) / 60);
    const rest = (Math.abs(s) - m * 60).toFixed(2).padStart(5, "0");
    return (s < 0 ? "-" : "") + (m > 0 ? m + ":" + rest : (Math.abs(s)).toFixed(2));
  };

  let latest = null;      // the newest message
  let latestAt = 0;       // when it came, performance.now()
  let trail = [];         // [time, left x, left y, right x, right y], oldest first
  let drawn = null;       // the message the last frame showed
  let laps = [];          // finished laps seen, newest first

  function drawGimbal(canvas, points, index) {
    const size = Math.round(canvas.clientWidth * devicePixelRatio);
    if (canvas.width !== size) { canvas.width = size; canvas.height = size; }
    const g = canvas.getContext("2d");
    g.clearRect(0, 0, size, size);
    const pad = size * 0.08, span = size - 2 * pad;
    const at = (x, y) => [pad + (x + 1) / 2 * span, pad + (1 - (y + 1) / 2) * span];
    g.lineWidth = Math.max(1, size / 100);
    g.strokeStyle = color("--gimbal-box");
    g.strokeRect(pad, pad, span, span);
    g.strokeStyle = color("--gimbal-cross");
    g.beginPath(); g.moveTo(size / 2, pad); g.lineTo(size / 2, size - pad);
    g.moveTo(pad, size / 2); g.lineTo(size - pad, size / 2); g.stroke();
    if (points.length > 1) {
      g.strokeStyle = color("--trail");
      g.lineWidth = Math.max(1, size / 60);
      g.lineJoin = "round";
      g.beginPath();
      points.forEach((p, k) => {
        const [x, y] = at(p[1 + 2 * index], p[2 + 2 * index]);
        g.globalAlpha = 1;
        if (k === 0) g.moveTo(x, y); else g.lineTo(x, y);
      });
      g.globalAlpha = 0.6; g.stroke(); g.globalAlpha = 1;
    }
    if (points.length > 0) {
      const last = points[points.length - 1];
      const [x, y] = at(last[1 + 2 * index], last[2 + 2 * index]);
      g.fillStyle = color("--stick");
      g.beginPath(); g.arc(x, y, size * 0.07, 0, 2 * Math.PI); g.fill();
    }
  }

  function frame(now) {
    const live = latest !== null && now - latestAt < STALE_MS;
    overlay.classList.toggle("live", live);
    if (latest !== null && latest !== drawn) {
      const m = latest;
      drawn = m;
      const [l, r] = layout;
      trail.push([now, axis(m, l[0]), axis(m, l[1]), axis(m, r[0]), axis(m, r[1])]);
      const speed = m.speed_mps;
      text("speed", typeof speed === "number" ? (speed * units[0]).toFixed(0) + " " + units[1] : "-");
      text("altitude", typeof m.altitude_m === "number" ? m.altitude_m.toFixed(1) + " m" : "-");
      text("battery", typeof m.battery_v === "number" ? m.battery_v.toFixed(2) + " V  " +
        fixed(m.battery_pct, 0) + "%" : "-");
      document.getElementById("throttle-fill").style.height =
        (Math.min(1, Math.max(0, m.throttle || 0)) * 100) + "%";
      // The lap timer shows once the messages carry laps (gates are known).
      document.getElementById("laps").classList.toggle("no-laps", m.lap === undefined);
      text("lap", typeof m.lap === "number" ? String(m.lap) : "-");
      text("lap-time", lapText(m.lap_time));
      text("last-lap", lapText(m.last_lap));
      text("best-lap", lapText(m.best_lap));
      const delta = document.getElementById("delta");
      text("delta", typeof m.delta_to_best === "number"
        ? (m.delta_to_best >= 0 ? "+" : "") + m.delta_to_best.toFixed(2) : "-");
      delta.className = "value" + (typeof m.delta_to_best === "number"
        ? (m.delta_to_best <= 0 ? " ahead" : " behind") : "");
      // A lap joins the list when the count of timed laps moves on: lap numbers start
      // again after a reset, and two laps may take the same time.
      if (typeof m.last_lap === "number" && (laps.length === 0 || laps[0][0] !== m.laps_done)) {
        laps.unshift([m.laps_done, m.last_lap]);
        laps = laps.slice(0, 5);
        document.getElementById("lap-list").innerHTML = laps.map(
          (x) => "<li>" + lapText(x[1]) + "</li>").join("");
      }
    }
    const keep = now - trailSeconds * 1000;
    while (trail.length > 1 && trail[0][0] < keep) trail.shift();
    if (!gimbals[0].classList.contains("hidden")) {
      drawGimbal(gimbals[0], trail, 0);
      drawGimbal(gimbals[1], trail, 1);
    }
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);

  // The socket: reconnects for ever, waiting longer after each failure up to a few
  // seconds, since nobody reloads a page inside OBS.
  let socket = null;
  let wait = 250;
  let retry = null;
  function connect() {
    retry = null;
    const token = params.get("token");
    const url = "ws://" + location.host + "/ws" + (token ? "?token=" + encodeURIComponent(token) : "");
    socket = new WebSocket(url);
    socket.onopen = () => { wait = 250; };
    socket.onmessage = (event) => {
      try { latest = JSON.parse(event.data); latestAt = performance.now(); } catch (e) { /* skip */ }
    };
    socket.onclose = () => {
      socket = null;
      retry = setTimeout(connect, wait);
      wait = Math.min(wait * 2, 4000);
    };
  }
  connect();
  // A hidden page is throttled by the browser: when it shows again, draw afresh from
  // the newest message instead of a trail that spans the pause.
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "visible") {
      trail = [];
      drawn = null;
      if (socket === null) {
        clearTimeout(retry);
        wait = 250;
        connect();
      }
    }
  });
})();
</script>
</body>
</html>
)PAGE";

}  // namespace

// Hands out a view of a constant that lives as long as the program, so nothing is copied and the
// caller frees nothing. The text is the same for every address: its script picks the parts to show
// from the path and the `show` parameter, so a new path needs an entry in `pagePart` or it shows
// everything. The script reads the keys that overlay_message writes, so a key renamed on one side
// only leaves "-" or a centred stick. The overlay fades out once no message has come for 3
// seconds, so the sender has to keep sending to stay visible.
std::string_view overlay_page_html() { return PAGE; }

}  // namespace skyvane
