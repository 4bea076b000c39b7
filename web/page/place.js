// The page's panels placed around the scaled window, bundled before fit.js into the same module.
// ---- where the panels go -------------------------------------------------------------
// The one rule for the panels that stay open beside the page (Map Elements,
// Compare Map Elements, Labels, the Data Inspector): the window, scaled as one,
// keeps as much of the browser's window as it can; the panels go at its right,
// in a column or columns, else below it, clear of each other, each then grown
// into the room left around it. They keep their own sizes while the window
// keeps kKeptShare of its full scale, else they shrink alike as little as they
// must (at worst to their least sizes) and the window takes the largest scale
// left. Only when that needs the window smaller than kLeastScale do the panels
// go over the window's lower part under the grids, and when even that has no
// room, where they cover least of each other, and then of the grids.
// Rectangles are { left, top, width, height } in CSS pixels of the browser's
// window; the panels' are whole pixels, so their texts stay sharp.

const kPanelGap = 4;
const kLeastScale = 0.75; // smaller, the window's texts are hard to read
const kKeptShare = 0.8;
const kScaleStep = 0.01;
const kShrinkSteps = Array.from({ length: 21 }, (_, n) => 1 - n / 20);

const rectRight = (rect) => rect.left + rect.width;
const rectBottom = (rect) => rect.top + rect.height;

function overlapArea(a, b) {
  const width = Math.min(rectRight(a), rectRight(b)) - Math.max(a.left, b.left);
  const height = Math.min(rectBottom(a), rectBottom(b)) - Math.max(a.top, b.top);
  return width > 0 && height > 0 ? width * height : 0;
}

// Whether `rect` keeps the gap to every one of `placed`.
function clearOf(rect, placed) {
  const grown = { left: rect.left - kPanelGap, top: rect.top - kPanelGap, width: rect.width + 2 * kPanelGap, height: rect.height + 2 * kPanelGap };
  return placed.every((other) => overlapArea(grown, other) === 0);
}

// The rooms at the window's right (the browser's full height) and below it (its full width), in that order.
function roomsAround(view, frame) {
  const right = { left: Math.ceil(rectRight(frame)) + kPanelGap, top: 0 };
  const below = { left: 0, top: Math.ceil(rectBottom(frame)) + kPanelGap };
  return [
    { ...right, width: view.width - right.left, height: view.height },
    { ...below, width: view.width, height: view.height - below.top },
  ].filter((room) => room.width > 0 && room.height > 0);
}

// Whether `slot` lies wholly inside `room`.
const insideRoom = (slot, room) => slot.left >= room.left && slot.top >= room.top &&
  rectRight(slot) <= rectRight(room) + 0.01 && rectBottom(slot) <= rectBottom(room) + 0.01;

// The first place of `size` in the rooms clear of the `placed` panels: in a
// room's first column from the top, then in the next column, and so on.
function slotFor(rooms, size, placed) {
  for (const room of rooms) {
    const lefts = [room.left, ...placed.map((other) => rectRight(other) + kPanelGap)].sort((a, b) => a - b);
    const tops = [room.top, ...placed.map((other) => rectBottom(other) + kPanelGap)].sort((a, b) => a - b);
    for (const left of lefts) {
      for (const top of tops) {
        const slot = { left, top, ...size };
        if (insideRoom(slot, room) && clearOf(slot, placed)) return slot;
      }
    }
  }
  return null;
}

// A panel's size `share` of the way from its least size to the one it wants.
function shrunk(panel, share) {
  const between = (least, wanted) => Math.round(least + (wanted - least) * share);
  return { width: between(panel.least.width, panel.wanted.width), height: between(panel.least.height, panel.wanted.height) };
}

// Every panel in the rooms, in order, at `share` of its size, clear of each other; null when they do not all fit.
function packPanels(rooms, panels, share) {
  const placed = [];
  for (const panel of panels) {
    const slot = slotFor(rooms, shrunk(panel, share), placed);
    if (!slot) return null;
    placed.push(slot);
  }
  return placed;
}

// As packPanels, at the largest share at which they all fit.
function packLargest(rooms, panels) {
  for (const share of kShrinkSteps) {
    const placed = packPanels(rooms, panels, share);
    if (placed) return placed;
  }
  return null;
}

// Each panel grown where it stands, towards its own size, as far as its room and the others let it.
function grown(rooms, panels, places) {
  const steps = (least, wanted) => Array.from({ length: 21 }, (_, n) => Math.round(wanted - ((wanted - least) * n) / 20));
  return places.map((place, n) => {
    const others = places.filter((_, other) => other !== n);
    const inRoom = (slot) => rooms.some((room) => insideRoom(slot, room));
    let best = place;
    for (const width of steps(place.width, Math.max(place.width, panels[n].wanted.width))) {
      for (const height of steps(place.height, Math.max(place.height, panels[n].wanted.height))) {
        const slot = { left: place.left, top: place.top, width, height };
        if (width * height > best.width * best.height && inRoom(slot) && clearOf(slot, others)) best = slot;
      }
    }
    places[n] = best;
    return best;
  });
}

// Each panel at its least size (within the browser's window) where it covers
// least of the panels placed before it and then least of the grids: panels
// over each other hide more than a panel over rows the page can scroll.
// `covered` weighs an overlap of panels above any cover of the grids.
function leastCovering(view, grids, panels) {
  const placed = [];
  let covered = 0;
  const kPanelWeight = view.width * view.height;
  for (const panel of panels) {
    const width = Math.min(panel.least.width, view.width);
    const height = Math.min(panel.least.height, view.height);
    const clamp = (start, length, end) => Math.min(Math.max(0, start), end - length);
    const lefts = [0, view.width, Math.ceil(rectRight(grids)) + kPanelGap, ...placed.flatMap((o) => [rectRight(o) + kPanelGap, o.left - kPanelGap - width])];
    const tops = [0, view.height, Math.ceil(rectBottom(grids)) + kPanelGap, ...placed.flatMap((o) => [rectBottom(o) + kPanelGap, o.top - kPanelGap - height])];
    let best = null;
    let least = Infinity;
    for (const left of lefts) {
      for (const top of tops) {
        const slot = { left: clamp(left, width, view.width), top: clamp(top, height, view.height), width, height };
        const cover = overlapArea(slot, grids) + kPanelWeight * placed.reduce((sum, other) => sum + overlapArea(slot, other), 0);
        if (cover < least) [best, least] = [slot, cover];
      }
    }
    placed.push(best);
    covered += least;
  }
  return { placed, covered };
}

// The window's scale and left edge, and a place for each of the `panels`
// ({ wanted, least } sizes, in the order they opened), in a `view` of the
// browser's window's size, for a window of `window` size whose grids fill `grids`.
function placePanels(view, window, grids, panels) {
  const full = Math.min(view.width / window.width, view.height / window.height);
  if (!panels.length) return { scale: full, left: Math.max(0, (view.width - window.width * full) / 2), places: [] };
  const scales = [];
  for (let scale = full; scale >= Math.min(full, kLeastScale) - 1e-9; scale -= kScaleStep) scales.push(scale);
  const frame = (scale) => ({ left: 0, top: 0, width: window.width * scale, height: window.height * scale });
  const scaledGrids = (scale) => ({
    left: grids.left * scale, top: grids.top * scale, width: grids.width * scale, height: grids.height * scale,
  });
  const kept = Math.max(Math.min(full, kLeastScale), full * kKeptShare);
  // Beside or below the window: the panels as large as the window's kept scale lets them be, then the window as large as it can be.
  for (const share of kShrinkSteps) {
    for (const scale of scales.filter((scale) => scale >= kept)) {
      const rooms = roomsAround(view, frame(scale));
      const places = packPanels(rooms, panels, share);
      if (places) return { scale, left: 0, places: grown(rooms, panels, places) };
    }
  }
  // Then with the window smaller than its kept scale.
  for (const scale of scales.filter((scale) => scale < kept)) {
    const rooms = roomsAround(view, frame(scale));
    const places = packLargest(rooms, panels);
    if (places) return { scale, left: 0, places: grown(rooms, panels, places) };
  }
  // Then also over its lower part, under the grids.
  for (const scale of scales) {
    const under = { left: 0, top: Math.ceil(rectBottom(scaledGrids(scale))) + kPanelGap };
    const lower = { ...under, width: view.width, height: view.height - under.top };
    const rooms = [...roomsAround(view, frame(scale)), lower];
    const places = packLargest(rooms, panels);
    if (places) return { scale, left: 0, places: grown(rooms, panels, places) };
  }
  // Then where they cover least; of two scales that cover as much, the larger.
  let best = null;
  for (const scale of scales) {
    const { placed, covered } = leastCovering(view, scaledGrids(scale), panels);
    if (!best || covered < best.covered) best = { scale, left: 0, places: placed, covered };
  }
  return { scale: best.scale, left: 0, places: best.places };
}
