// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/overlay_pages.h"

#include <string>

#include "overlay/overlay_look.h"

namespace skyvane {
namespace {

// Everything inline: OBS's browser source may have no network, and a page that loads
// nothing from elsewhere shows the same on every machine. Colours and sizes are CSS
// variables, written from the design table the overlay painter draws with, so that
// OBS's "Custom CSS" can change them without a copy of the page.
// /*LOOK*/ stands for the design table's variables (overlay_look.h).
constexpr std::string_view PAGE = R"PAGE(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Skyvane overlay</title>
<style>
/*LOOK*/
html, body { margin: 0; padding: 0; background: transparent; overflow: hidden; }
body { font-family: var(--font); color: var(--text); }
#overlay {
  display: inline-flex; flex-wrap: nowrap; align-items: stretch; gap: calc(var(--gap) * var(--scale));
  padding: calc(var(--outer-pad) * var(--scale)); opacity: 0; transition: opacity var(--fade);
}
#overlay.live { opacity: 1; }
.part { background: var(--panel); border-radius: calc(var(--radius) * var(--scale));
  padding: calc(var(--panel-pad) * var(--scale)); flex: none; }
.hidden, .no-laps { display: none !important; }
#sticks { display: flex; gap: calc(var(--sticks-gap) * var(--scale)); align-items: flex-start; }
canvas.gimbal { width: calc(var(--gimbal-size) * var(--scale));
  height: calc(var(--gimbal-size) * var(--scale)); display: block; flex: none; }
#throttle-bar { width: calc(var(--bar-width) * var(--scale));
  height: calc(var(--gimbal-size) * var(--scale)); flex: none;
  background: var(--bar-back); border-radius: calc(var(--bar-radius) * var(--scale));
  position: relative; overflow: hidden; }
#throttle-fill { position: absolute; left: 0; right: 0; bottom: 0; height: 0;
  background: var(--throttle); }
.values { display: grid; align-content: start; align-items: center;
  grid-auto-rows: calc(var(--row-height) * var(--scale));
  column-gap: calc(var(--column-gap) * var(--scale)); }
#flight { grid-template-columns: calc(var(--label-width) * var(--scale))
  calc(var(--flight-value-width) * var(--scale)); }
#lap-values { grid-template-columns: calc(var(--label-width) * var(--scale))
  calc(var(--lap-value-width) * var(--scale)); }
.label, .value { line-height: calc(var(--row-height) * var(--scale)); white-space: pre;
  overflow: hidden; }
.label { font-size: calc(var(--label-size) * var(--scale)); color: var(--muted); }
.value { font-family: var(--mono); font-size: calc(var(--value-size) * var(--scale));
  text-align: right; }
#lap-list { font-family: var(--mono); font-size: calc(var(--list-size) * var(--scale));
  line-height: calc(var(--list-line) * var(--scale)); white-space: pre; overflow: hidden;
  margin: calc(var(--list-top) * var(--scale)) 0 0; padding: 0; list-style: none;
  height: calc(var(--list-line) * var(--scale) * 5); color: var(--muted); }
.ahead { color: var(--good); }
.behind { color: var(--bad); }
</style>
</head>
<body>
<div id="overlay">
  <div id="sticks" class="part" data-part="sticks">
    <canvas id="gimbal-left" class="gimbal" data-part="sticks"></canvas>
    <div id="throttle-bar" data-part="throttle"><div id="throttle-fill"></div></div>
    <canvas id="gimbal-right" class="gimbal" data-part="sticks"></canvas>
  </div>
  <div id="flight" class="part values" data-part="speed">
    <span class="label" data-part="speed">speed</span>
    <span class="value" id="speed" data-part="speed">-</span>
    <span class="label" data-part="altitude">altitude</span>
    <span class="value" id="altitude" data-part="altitude">-</span>
    <span class="label" data-part="battery">battery</span>
    <span class="value" id="battery" data-part="battery">-</span>
    <span class="label" data-part="cells">per cell</span>
    <span class="value" id="cells" data-part="cells">-</span>
    <span class="label" data-part="flight_time">flight time</span>
    <span class="value" id="flight-time" data-part="flight_time">-</span>
    <span class="label" data-part="top_speed">top speed</span>
    <span class="value" id="top-speed" data-part="top_speed">-</span>
  </div>
  <div id="laps" class="part no-laps" data-part="laps">
    <div id="lap-values" class="values">
      <span class="label">lap</span><span class="value" id="lap">-</span>
      <span class="label">time</span><span class="value" id="lap-time">-</span>
      <span class="label">last</span><span class="value" id="last-lap">-</span>
      <span class="label">best</span><span class="value" id="best-lap">-</span>
      <span class="label">delta</span><span class="value" id="delta">-</span>
      <span class="label">split</span><span class="value" id="split">-</span>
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
  const units = params.get("units") === "mph" ? "mph" : params.get("units") === "mps" ? "mps" : "kmh";
  const speedText = (mps) => {
    if (typeof mps !== "number") return "-";
    if (units === "mph") return (mps * 2.2369362920544).toFixed(0) + " mph";
    if (units === "mps") return mps.toFixed(0) + " m/s";
    return (mps * 3.6).toFixed(0) + " km/h";
  };
  const STALE_MS = 3000;

  // Which parts show: the page's own part, or all of them at "/", narrowed by show=.
  const pagePart = { "/sticks": ["sticks", "throttle"], "/speed": ["speed", "altitude", "battery"],
    "/laps": ["laps"] }[location.pathname];
  const shown = params.has("show") ? params.get("show").split(",").map((s) => s.trim())
    : pagePart || ["sticks", "throttle", "speed", "altitude", "battery", "laps"];
  const root = document.documentElement.style;
  root.setProperty("--scale", String(scale));
  if (params.get("panel") === "solid") root.setProperty("--panel", "var(--panel-solid)");
  if (params.has("fade")) root.setProperty("--fade", number("fade", 0.6, 0, 10) + "s");
  for (const el of document.querySelectorAll("[data-part]")) {
    const part = el.dataset.part;
    const container = el.id === "sticks" || el.id === "flight";
    const visible = container ? [...el.querySelectorAll("[data-part]")].some(
      (c) => shown.includes(c.dataset.part)) || shown.includes(part) : shown.includes(part);
    el.classList.toggle("hidden", !visible);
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
  const text = (id, value, ink) => {
    const el = document.getElementById(id);
    if (el.textContent !== value) el.textContent = value;
    el.classList.toggle("ahead", ink === "ahead");
    el.classList.toggle("behind", ink === "behind");
  };
  const num = (v) => typeof v === "number";
  const pad = (t, n) => t.padStart(n, " ");
  const lapText = (s) => {
    if (!num(s)) return "-";
    const a = Math.round(Math.abs(s) * 1000) / 1000, m = Math.floor(a / 60), sign = s < 0 ? "-" : "";
    return sign + (m > 0 ? m + ":" + (a - m * 60).toFixed(3).padStart(6, "0") : a.toFixed(3));
  };

  let latest = null;      // the newest state
  let latestAt = 0;       // when it came, performance.now()
  let trail = [];         // [time, left x, left y, right x, right y], oldest first
  let drawn = null;       // the message the last frame showed
  let laps = [];          // the session's timed laps, [number, time], oldest first
  let lapsDone = null;    // how many laps the session had timed as of the list
  let listShown = "";

  function drawGimbal(canvas, points, index) {
    // Both sides: a canvas starts at 300x150, so a gimbal of exactly 300 device pixels
    // would keep the lower half cut off if only the width were compared.
    const size = Math.round(canvas.clientWidth * devicePixelRatio);
    if (canvas.width !== size || canvas.height !== size) { canvas.width = size; canvas.height = size; }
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

  function showLaps(best) {
    const lines = laps.slice(-5).reverse().map((x) => {
      const isBest = num(best) && x[1] === best;
      return "<li" + (isBest ? " class=\"ahead\"" : "") + ">" + pad(String(x[0]), 3) + "  " +
        pad(lapText(x[1]), 8) + (isBest ? "  best" : "") + "</li>";
    }).join("");
    if (lines !== listShown) { document.getElementById("lap-list").innerHTML = lines; listShown = lines; }
  }

  function frame(now) {
    const live = latest !== null && now - latestAt < STALE_MS;
    overlay.classList.toggle("live", live);
    if (latest !== null && latest !== drawn) {
      const m = latest;
      drawn = m;
      const [l, r] = layout;
      trail.push([now, axis(m, l[0]), axis(m, l[1]), axis(m, r[0]), axis(m, r[1])]);
      text("speed", speedText(m.speed_mps));
      text("altitude", !num(m.altitude_m) ? "-" : units === "mph"
        ? (m.altitude_m * 3.280839895013123).toFixed(0) + " ft" : m.altitude_m.toFixed(1) + " m");
      text("battery", num(m.battery_v) ? m.battery_v.toFixed(2) + " V " +
        (num(m.battery_pct) ? m.battery_pct.toFixed(0) + "%" : "-") : "-");
      text("cells", num(m.battery_v) && num(m.battery_cells)
        ? (m.battery_v / m.battery_cells).toFixed(2) + " V" : "-");
      const t = m.flight_time_s;
      text("flight-time", num(t) ? Math.floor(t / 60).toFixed(0) + ":" +
        Math.floor(t - Math.floor(t / 60) * 60).toFixed(0).padStart(2, "0") : "-");
      text("top-speed", speedText(m.top_speed_mps));
      document.getElementById("throttle-fill").style.height =
        (Math.min(1, Math.max(0, m.throttle || 0)) * 100) + "%";
      // The lap timer shows once the messages carry laps (gates are known).
      document.getElementById("laps").classList.toggle("no-laps", m.lap === undefined);
      text("lap", num(m.lap) ? String(m.lap) : "-");
      text("lap-time", lapText(m.lap_time));
      text("last-lap", lapText(m.last_lap));
      text("best-lap", lapText(m.best_lap));
      const d = m.delta_to_best;
      text("delta", num(d) ? (d >= 0 ? "+" : "") + d.toFixed(3) : "-",
        num(d) ? (d <= 0 ? "ahead" : "behind") : "");
      text("split", num(m.split) && num(m.split_time) ? "S" + m.split + " " + lapText(m.split_time) : "-");
      // A lap joins the list when the count of timed laps moves on: lap numbers start
      // again after a reset, and two laps may take the same time.
      if (num(m.laps_done) && lapsDone !== null && m.laps_done > lapsDone && num(m.last_lap)) {
        laps.push([num(m.last_lap_number) ? m.last_lap_number : m.laps_done, m.last_lap]);
        laps = laps.slice(-50);
      }
      if (num(m.laps_done)) lapsDone = Math.max(lapsDone === null ? 0 : lapsDone, m.laps_done);
      showLaps(m.best_lap);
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
      let m;
      try { m = JSON.parse(event.data); } catch (e) { return; }
      // The session's laps come first on a new connection; every other message is a state.
      if (Array.isArray(m.lap_list)) {
        laps = m.lap_list.slice(-50);
        lapsDone = num(m.laps_done) ? m.laps_done : laps.length;
        drawn = null;
        return;
      }
      latest = m;
      latestAt = performance.now();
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

// Gives the whole page, style and script included, with the design table's variables written in.
// The text is the same for every path and query, because the script works out the choices in the
// browser from its location: the path picks a default set of parts, show= replaces that set, and
// mode, trail, scale and fade are clamped to their ranges. So mode=9 becomes 4, mode=abc falls
// back to 2 and scale=0 becomes 0.1. A new choice in the page's URL therefore needs a change in
// PAGE and none here.
std::string_view overlay_page_html() {
  // Built on the first call and kept, so later calls skip the lambda. C++ initialises a local
  // static once even when several threads arrive together; the others wait until the string is
  // finished. If the lambda throws, the static stays unset and the next call runs it again. The
  // text holds nothing that belongs to one client: the script takes a token from its own URL and
  // passes it on to /ws, so one copy serves every connection. Anything that differs between
  // clients cannot be written in at this point.
  static const std::string page = [] {
    // Has to be spelled exactly as in PAGE, where it stands on a line of its own at the top of the
    // style element. The replacement is a complete :root rule, so the mark must sit between rules
    // and not inside one. The first occurrence counts: an earlier mention in PAGE, even within an
    // HTML comment, would take the rule in its place. As the mark is itself a CSS comment, a page
    // that kept it would still parse, but names such as --panel-pad and --font would have no
    // value.
    constexpr std::string_view MARK = "/*LOOK*/";
    // A copy, since PAGE views a read-only literal. Apart from the mark its bytes go out
    // unchanged, so the script is tied to the C++ code by hand: it reads the keys overlay_message
    // writes, and it knows the first message of a connection by its lap_list array, which has to
    // be there even when no lap was timed. The list's five lines stand both in slice(-5) and in
    // the height of #lap-list; changing one alone would cut lines off or leave a gap.
    std::string out(PAGE);
    // Puts the table's rule in place of the mark's 8 characters. If PAGE lost the mark, find would
    // give npos and replace would throw std::out_of_range, so the call fails and no unstyled page
    // goes out. The table's sizes are for scale 1: the script sets --scale on the root element,
    // whose inline style outranks a :root rule, and calc() multiplies by it, so a gimbal of 150 px
    // takes 300 px at scale=2. The canvases look up colours such as --trail by name at each draw,
    // so a variable renamed in the table must be renamed in the script too.
    out.replace(out.find(MARK), MARK.size(), overlay_css_variables());
    // In the browser, the finished script's socket handler just stores the newest state and its
    // time; frame() shows it at the next animation frame, so of several states between two frames
    // the last one is drawn. `drawn` keeps a state from being shown twice, and clearing it, as a
    // new lap list or a return to visibility does, forces a redraw. After 3000 ms without a state
    // the overlay fades out. A closed socket is retried after 250, 500, 1000, 2000 and then every
    // 4000 ms, starting again at 250 once a connection opens.
    return out;
  }();
  // Converts to a view of the static's own buffer, without a copy. The view holds until statics
  // are destroyed at program exit, so a caller must not keep it for use after that. As the string
  // is const and complete by now, threads can read it together without a lock. Were `page` an
  // ordinary local, the view would dangle as soon as the function returned.
  return page;
}

}  // namespace skyvane
