// The sheet in the browser. Draws each snapshot of the window system (pushed by the server as
// events) at the windows' own rectangles, and sends what the person does back as user actions;
// nothing here decides anything the plug-in decides.
'use strict';

// Virtual-key codes the window system understands, by the browser's key names.
const VK = { Tab: 9, Enter: 13, Escape: 27, End: 35, Home: 36, ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40,
  Delete: 46, F1: 112, PageUp: 33, PageDown: 34 };
const WS_TABSTOP = 0x00010000;
const WS_CAPTION = 0x00C00000;
const BS_TYPEMASK = 0x0F;
const BS_ICON = 0x40;
const BS_BITMAP = 0x80;
const SS_TYPEMASK = 0x1F;
const SS_TEXT_KINDS = [0x0, 0x1, 0x2, 0xB, 0xC];
const ES_MULTILINE = 0x4;
const ES_PASSWORD = 0x20;
const ES_READONLY = 0x800;
const CBS_TYPEMASK = 0x3;
const CBS_DROPDOWNLIST = 0x3;
const CBS_OWNERDRAWFIXED = 0x10;
const DTS_TIMEFORMAT = 0x9;
const MF_GRAYED = 0x1;
const MF_DISABLED = 0x2;
const MF_CHECKED = 0x8;
const MF_POPUP = 0x10;
const MF_SEPARATOR = 0x800;
const CAPTION_HEIGHT = 22;
const MARGIN = 8;
// Pictures are fetched once the snapshots have paused this long, so that fetching them never
// stands between a click and the page's answer to it.
const PICTURE_QUIET_MS = 30;

// This page's own name for the server: random, new with every load.
const PAGE_ID = [...crypto.getRandomValues(new Uint8Array(16))].map((b) => b.toString(16).padStart(2, '0')).join('');

const state = {
  snapshot: null,
  elements: new Map(),   // window id -> { kind, el, focusEl, update }
  pictures: new Map(),   // top-level id -> { count, url, loading }
  lastFocus: '',
  pictureTimer: 0,
  helpRevision: -1,
  launchRevision: -1,
  queue: Promise.resolve(),
  ended: false,
};

// Sends one user action; actions go one after another, in the order the person made them.
function send(action) {
  state.queue = state.queue.then(async () => {
    if (state.ended) return;
    try {
      const res = await fetch('/action', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(action) });
      if (!res.ok) showStatus((await res.json()).error || `refused (${res.status})`);
      else showStatus('');
    } catch (e) {
      showStatus('the settings window cannot be reached');
    }
  });
  return state.queue;
}

// A line for the person below the sheet.
function showStatus(text) { document.getElementById('status').textContent = text; }

// A caption without its mnemonic marks, for labels.
function plain(text) { return text.replace(/&(.)/g, '$1'); }

// A caption with its mnemonic letter underlined, as Windows draws it.
function setCaption(el, text) {
  el.textContent = '';
  const parts = text.split(/&(.)/);
  for (let i = 0; i < parts.length; i++) {
    if (i % 2 === 0) { el.append(parts[i]); continue; }
    if (parts[i] === '&') { el.append('&'); continue; }
    const u = document.createElement('u');
    u.textContent = parts[i];
    el.append(u);
  }
}

// What a window is drawn as, from its class and style.
function kindOf(node) {
  switch (node.class) {
    case 'Button': {
      const type = node.style & BS_TYPEMASK;
      if (node.image || (node.style & (BS_ICON | BS_BITMAP)) || type === 0xB) return 'painted';
      if (type === 0 || type === 1) return 'push';
      if ([2, 3, 5, 6].includes(type)) return 'check';
      if (type === 4 || type === 9) return 'radio';
      if (type === 7) return 'group';
      return 'painted';
    }
    case 'Static':
      return SS_TEXT_KINDS.includes(node.style & SS_TYPEMASK) && node.text !== '' && !node.image ? 'static' : 'painted';
    case 'Edit': return 'edit';
    case 'ComboBox': return 'combo';
    case 'ListBox': return 'listbox';
    case 'msctls_updown32': return 'updown';
    case 'msctls_trackbar32': return 'slider';
    case 'SysDateTimePick32': return 'time';
    case 'SysTabControl32': return 'tabs';
    case '#32770': return 'container';
    default: return node.children.length ? 'container' : 'painted';
  }
}

// A new element of the window class, with its handlers; update() brings it to a node's state.
const builders = {
  container(node) {
    const el = div('w container');
    return { el, update(n) { el.setAttribute('aria-label', plain(n.text)); } };
  },
  push(node) {
    const el = document.createElement('button');
    el.type = 'button';
    el.className = 'w push';
    el.addEventListener('click', () => send({ kind: 'click', target: node.id }));
    return { el, update(n) {
      setCaption(el, n.text);
      el.classList.toggle('default', (n.style & BS_TYPEMASK) === 1);
      el.disabled = !n.enabled;
    } };
  },
  check(node) { return choice(node, 'checkbox'); },
  radio(node) { return choice(node, 'radio'); },
  group(node) {
    const el = document.createElement('fieldset');
    el.className = 'w group';
    const legend = document.createElement('legend');
    el.append(legend);
    return { el, update(n) { setCaption(legend, n.text); el.classList.toggle('disabled', !n.enabled); } };
  },
  static(node) {
    const el = div('w static');
    return { el, update(n) {
      setCaption(el, n.text);
      const type = n.style & SS_TYPEMASK;
      el.classList.toggle('center', type === 1);
      el.classList.toggle('right', type === 2);
      el.classList.toggle('disabled', !n.enabled);
    } };
  },
  painted(node) {
    const el = div('w painted');
    el.setAttribute('role', 'img');
    return { el, painted: true, update(n) { el.setAttribute('aria-label', plain(n.text) || 'picture'); } };
  },
  edit(node) { return editField(node, node.style); },
  combo(node) {
    const el = div('w combowrap');
    el.setAttribute('role', 'presentation');
    const select = document.createElement('select');
    select.className = 'w combo';
    select.addEventListener('change', () => send({ kind: 'choose', target: node.id, index: select.selectedIndex }));
    el.append(select);
    let face = null;
    let edit = null;
    let drop = null;
    if (node.style & CBS_OWNERDRAWFIXED) {
      face = div('w combo-face painted');
      face.setAttribute('aria-hidden', 'true');
      el.append(face);
      if ((node.style & CBS_TYPEMASK) === CBS_DROPDOWNLIST) drop = ownerDrawnList(node.id, select, el);
    }
    if ((node.style & CBS_TYPEMASK) !== CBS_DROPDOWNLIST) {
      edit = document.createElement('input');
      edit.className = 'w edit';
      edit.type = 'text';
      edit.addEventListener('beforeinput', (e) => typed(e, node.id));
      el.append(edit);
    }
    return { el, focusEl: edit || select, face, update(n) {
      const h = n.rect.h;
      select.style.cssText = `left:0;top:0;width:${n.rect.w}px;height:${h}px`;
      if (edit) {
        edit.style.cssText = `left:0;top:0;width:${n.rect.w - 18}px;height:${h}px`;
        if (edit.value !== n.text) edit.value = n.text;
        edit.disabled = !n.enabled;
      }
      if (face) face.style.cssText = `left:0;top:0;width:${n.rect.w}px;height:${h}px`;
      fillOptions(select, n.items);
      select.selectedIndex = n.selection;
      select.disabled = !n.enabled;
      if (drop) drop.update(n);
    } };
  },
  listbox(node) {
    const el = div('w listbox');
    el.setAttribute('role', 'listbox');
    el.addEventListener('click', (e) => {
      const item = e.target.closest('.item');
      if (item) send({ kind: 'choose', target: node.id, index: Number(item.dataset.index) });
    });
    let drawn = '';
    return { el, update(n) {
      // Nothing to do while the items and the selection stay as they are.
      const key = JSON.stringify([n.items, n.selection, n.tabStops, n.enabled]);
      if (key === drawn) return;
      drawn = key;
      // Item elements are kept and updated in place, so one a person points at stays valid.
      while (el.children.length > n.items.length) el.lastChild.remove();
      while (el.children.length < n.items.length) el.append(div('item'));
      n.items.forEach((text, i) => {
        const item = el.children[i];
        item.setAttribute('role', 'option');
        item.id = `${n.id}-item-${i}`;
        item.dataset.index = i;
        item.setAttribute('aria-selected', String(i === n.selection));
        item.setAttribute('aria-label', text.replace(/\t/g, ', '));
        item.textContent = '';
        text.split('\t').forEach((column, c) => {
          const span = document.createElement('span');
          span.textContent = column;
          span.style.left = `${c === 0 ? 2 : 2 + Math.round((n.tabStops[c - 1] ?? c * 8) * baseX() / 4)}px`;
          item.append(span);
        });
      });
      if (n.selection >= 0) {
        el.setAttribute('aria-activedescendant', `${n.id}-item-${n.selection}`);
        el.children[n.selection]?.scrollIntoView({ block: 'nearest' });
      }
      el.setAttribute('aria-disabled', String(!n.enabled));
    } };
  },
  updown(node) {
    const el = div('w updown');
    el.setAttribute('role', 'group');
    const up = arrowButton('▲', 'Increase', () => send({ kind: 'spin', target: node.id, up: true }));
    const down = arrowButton('▼', 'Decrease', () => send({ kind: 'spin', target: node.id, up: false }));
    el.append(up, down);
    return { el, update(n) { up.disabled = down.disabled = !n.enabled; } };
  },
  slider(node) {
    const el = document.createElement('input');
    el.type = 'range';
    el.className = 'w slider';
    el.addEventListener('change', () => send({ kind: 'slide', target: node.id, index: Number(el.value) }));
    return { el, update(n) {
      el.min = n.rangeMin;
      el.max = n.rangeMax;
      el.value = n.position;
      el.disabled = !n.enabled;
    } };
  },
  time(node) {
    const el = document.createElement('input');
    const timeOnly = (node.style & DTS_TIMEFORMAT) === DTS_TIMEFORMAT;
    el.type = timeOnly ? 'time' : 'date';
    el.step = 1;
    el.className = 'w time';
    el.addEventListener('change', () => { if (el.value) send({ kind: 'time', target: node.id, time: el.value }); });
    return { el, update(n) { if (el.value !== n.text) el.value = n.text; el.disabled = !n.enabled; } };
  },
  tabs(node) {
    const el = div('w tabs');
    el.setAttribute('role', 'tablist');
    el.addEventListener('click', (e) => {
      const tab = e.target.closest('[role="tab"]');
      if (tab) send({ kind: 'choose', target: node.id, index: Number(tab.dataset.index) });
    });
    let drawn = '';
    return { el, update(n) {
      const key = JSON.stringify([n.items, n.selection]);
      if (key === drawn) return;
      drawn = key;
      el.textContent = '';
      n.items.forEach((text, i) => {
        const tab = document.createElement('button');
        tab.type = 'button';
        tab.setAttribute('role', 'tab');
        tab.dataset.index = i;
        tab.setAttribute('aria-selected', String(i === n.selection));
        tab.tabIndex = i === n.selection ? 0 : -1;
        setCaption(tab, text);
        el.append(tab);
      });
    } };
  },
};

// A check box or radio button: the browser's own box, whose clicks go to the window system.
function choice(node, type) {
  const el = document.createElement('label');
  el.className = 'w choice';
  const box = document.createElement('input');
  box.type = type;
  const text = document.createElement('span');
  el.append(box, text);
  el.addEventListener('click', (e) => {
    e.preventDefault();
    send({ kind: 'click', target: node.id });
  });
  return { el, focusEl: box, update(n) {
    setCaption(text, n.text);
    box.checked = n.check === 1;
    box.indeterminate = n.check === 2;
    box.disabled = !n.enabled;
    el.classList.toggle('disabled', !n.enabled);
  } };
}

// The open list of an owner-drawn drop-down list: a listbox of our own in place of the browser's,
// each item the picture its owner paints (plain and highlighted), so conflict marks show in the
// list too. The select stays the focus and the screen reader's combo box; its list opens from a
// click, Alt+Down, F4 or Space, and takes the arrows, Home, End, Enter, Esc and type-ahead.
function ownerDrawnList(id, select, wrap) {
  const list = div('droplist');
  list.id = `list-${id}`;
  list.setAttribute('role', 'listbox');
  list.hidden = true;
  wrap.append(list);
  select.setAttribute('aria-haspopup', 'listbox');
  select.setAttribute('aria-controls', list.id);
  select.setAttribute('aria-expanded', 'false');
  const drop = { node: null, active: -1, search: '', searchAt: 0 };

  const rows = () => [...list.children];
  const setActive = (index) => {
    drop.active = Math.max(0, Math.min(index, list.children.length - 1));
    rows().forEach((row, i) => row.setAttribute('aria-selected', String(i === drop.active)));
    const row = list.children[drop.active];
    if (!row) return;
    select.setAttribute('aria-activedescendant', row.id);
    row.scrollIntoView({ block: 'nearest' });
  };
  const close = () => {
    list.hidden = true;
    select.setAttribute('aria-expanded', 'false');
    select.removeAttribute('aria-activedescendant');
  };
  const open = () => {
    const n = drop.node;
    if (!n || select.disabled) return;
    list.textContent = '';
    const count = state.snapshot ? state.snapshot.changeCount : 0;
    n.items.forEach((text, i) => {
      const row = div('option');
      row.id = `${list.id}-${i}`;
      row.dataset.index = i;
      row.setAttribute('role', 'option');
      row.setAttribute('aria-label', text);
      for (const look of ['plain', 'selected']) {
        const img = document.createElement('img');
        img.className = look;
        img.alt = '';
        img.src = `/picture/${id}/item/${i}.png?selected=${look === 'selected' ? 1 : 0}&v=${count}`;
        row.append(img);
      }
      list.append(row);
    });
    list.style.top = `${n.rect.h}px`;
    list.style.width = `${n.rect.w}px`;
    list.hidden = false;
    select.setAttribute('aria-expanded', 'true');
    setActive(n.selection);
  };
  const choose = (index) => {
    close();
    send({ kind: 'choose', target: id, index });
  };
  // Type-ahead: the letters typed within a second find the next item that starts with them.
  const seek = (key) => {
    const now = performance.now();
    drop.search = (now - drop.searchAt < 1000 ? drop.search : '') + key.toLowerCase();
    drop.searchAt = now;
    const items = drop.node.items;
    for (let k = 0; k < items.length; k++) {
      const i = (drop.active + (drop.search.length === 1 ? 1 : 0) + k) % items.length;
      if (items[i].toLowerCase().startsWith(drop.search)) return setActive(i);
    }
  };
  select.addEventListener('mousedown', (e) => {
    // Only the left button opens the list; the right one asks for the context menu.
    if (e.button !== 0) return;
    e.preventDefault();
    select.focus();
    if (list.hidden) open(); else close();
  });
  select.addEventListener('keydown', (e) => {
    const opens = (e.altKey && e.key === 'ArrowDown') || e.key === 'F4' || e.key === ' ';
    if (list.hidden && !opens) return;
    const moves = { ArrowDown: drop.active + 1, ArrowUp: drop.active - 1, Home: 0, End: list.children.length - 1,
      PageDown: drop.active + 8, PageUp: drop.active - 8 };
    if (list.hidden) open();
    else if (e.key === 'Enter' || (e.altKey && e.key === 'ArrowUp')) choose(drop.active);
    else if (e.key === 'Escape' || e.key === 'F4') close();
    else if (e.key === 'Tab') { close(); return; }
    else if (e.key in moves) setActive(moves[e.key]);
    else if (e.key.length === 1) seek(e.key);
    else return;
    e.preventDefault();
    e.stopPropagation();
  });
  select.addEventListener('blur', close);
  list.addEventListener('mousedown', (e) => e.preventDefault());
  list.addEventListener('click', (e) => {
    const row = e.target.closest('[role="option"]');
    if (row) choose(Number(row.dataset.index));
  });
  return {
    update(n) {
      const changed = drop.node && JSON.stringify(drop.node.items) !== JSON.stringify(n.items);
      drop.node = n;
      if (changed || !n.enabled || !n.visible) close();
    },
  };
}

// The items of a select, replaced only when they differ.
function fillOptions(select, items) {
  const same = select.options.length === items.length && items.every((t, i) => select.options[i].text === t);
  if (same) return;
  select.textContent = '';
  for (const text of items) select.append(new Option(text));
}

// A small arrow button of an up-down control.
function arrowButton(symbol, label, onClick) {
  const b = document.createElement('button');
  b.type = 'button';
  b.textContent = symbol;
  b.setAttribute('aria-label', label);
  b.tabIndex = -1;
  b.addEventListener('click', onClick);
  return b;
}

// A div with classes.
function div(className) {
  const el = document.createElement('div');
  el.className = className;
  return el;
}

// The horizontal dialog base unit of the snapshot.
function baseX() { return state.snapshot ? state.snapshot.baseUnits.x : 6; }

// The element of a window, made or remade when its kind changed, brought to the node's state.
function place(node, parentRect, container, index, topId) {
  const kind = kindOf(node);
  let entry = state.elements.get(node.id);
  if (!entry || entry.kind !== kind) {
    if (entry) entry.el.remove();
    entry = { kind, ...builders[kind](node) };
    entry.el.id = `w${node.id}`;
    entry.el.dataset.hwnd = node.id;
    entry.el.addEventListener('contextmenu', (e) => {
      if (e.target.closest('[data-hwnd]') !== entry.el) return;
      e.preventDefault();
      send({ kind: 'contextmenu', target: node.id });
    });
    state.elements.set(node.id, entry);
  }
  entry.node = node;
  entry.top = topId;
  const el = entry.el;
  el.style.left = `${node.rect.x - parentRect.x}px`;
  el.style.top = `${node.rect.y - parentRect.y}px`;
  el.style.width = `${node.rect.w}px`;
  el.style.height = `${node.rect.h}px`;
  el.hidden = !node.visible;
  (entry.focusEl || el).tabIndex = (node.style & WS_TABSTOP) ? 0 : -1;
  entry.update(node);
  if (container.children[index] !== el) container.insertBefore(el, container.children[index] || null);
  placeChildren(node, el, kind === 'container' ? 0 : el.children.length, topId);
  return entry;
}

// The children of a window inside its element, in the window tree's (the template's) order;
// a label names the control that follows it, as a dialog's mnemonic does.
function placeChildren(node, el, offset, topId) {
  let label = null;
  node.children.forEach((child, i) => {
    const entry = place(child, node.rect, el, offset + i, topId);
    const target = entry.focusEl || entry.el;
    if (label && ['edit', 'combo', 'listbox', 'slider', 'time'].includes(entry.kind)) target.setAttribute('aria-labelledby', label);
    label = entry.kind === 'static' ? entry.el.id : null;
    if (entry.kind === 'container' && node.children.some((c) => c.class === 'SysTabControl32')) entry.el.setAttribute('role', 'tabpanel');
  });
}

// A top-level window as a layer at a slot of the desktop: caption, client area, and a backdrop
// before it when it is modal.
function placeLayer(node, slot, desktop, modal) {
  let entry = state.elements.get(node.id);
  const isMenu = node.class === '#32768';
  if (!entry) {
    const el = div(isMenu ? 'layer menu' : 'layer');
    el.setAttribute('role', isMenu ? 'menu' : 'dialog');
    const caption = div('caption');
    caption.id = `caption-${node.id}`;
    const client = div('client');
    client.style.position = 'relative';
    el.append(caption, client);
    const backdrop = div('backdrop');
    entry = { kind: 'layer', el, caption, client, backdrop, node };
    if (isMenu) entry.client.addEventListener('click', (e) => menuClick(e, entry));
    state.elements.set(node.id, entry);
  }
  entry.node = node;
  const { el, caption, client, backdrop } = entry;
  const captioned = (node.style & WS_CAPTION) === WS_CAPTION && !isMenu;
  caption.hidden = !captioned;
  caption.textContent = node.text;
  if (captioned) el.setAttribute('aria-labelledby', caption.id);
  el.setAttribute('aria-modal', String(modal));
  el.style.left = `${node.rect.x + MARGIN}px`;
  el.style.top = `${node.rect.y + MARGIN + CAPTION_HEIGHT}px`;
  el.style.width = `${node.rect.w}px`;
  el.style.height = `${node.rect.h}px`;
  if (!modal) backdrop.remove();
  // Moving an element in the DOM takes the focus from it: only what is out of place moves.
  const wanted = modal ? [backdrop, el] : [el];
  wanted.forEach((item, k) => {
    if (desktop.children[slot + k] !== item) desktop.insertBefore(item, desktop.children[slot + k] || null);
  });
  if (isMenu) fillMenu(entry, node);
  else placeChildren(node, client, 0, node.id);
  return entry;
}

// The items of a popup menu as buttons; the first that can be chosen gets the focus.
function fillMenu(entry, node) {
  const key = JSON.stringify([node.items, node.itemFlags]);
  if (entry.menuKey === key) return;
  entry.menuKey = key;
  entry.client.textContent = '';
  node.items.forEach((text, i) => {
    const flags = node.itemFlags[i] || 0;
    if (flags & MF_SEPARATOR) { entry.client.append(Object.assign(document.createElement('hr'), { role: 'separator' })); return; }
    const item = document.createElement('button');
    item.type = 'button';
    item.dataset.index = i;
    item.setAttribute('role', flags & MF_CHECKED ? 'menuitemcheckbox' : 'menuitem');
    if (flags & MF_CHECKED) item.setAttribute('aria-checked', 'true');
    if (flags & MF_POPUP) item.setAttribute('aria-haspopup', 'menu');
    if (flags & (MF_GRAYED | MF_DISABLED)) item.setAttribute('aria-disabled', 'true');
    setCaption(item, (flags & MF_CHECKED ? '✓ ' : '') + text);
    entry.client.append(item);
  });
  entry.pendingFocus = entry.client.querySelector('[role^="menuitem"]:not([aria-disabled])');
}

// A click on a menu item chooses it.
function menuClick(e, entry) {
  const item = e.target.closest('[data-index]');
  if (!item || item.getAttribute('aria-disabled') === 'true') return;
  send({ kind: 'choose', target: entry.node.id, index: Number(item.dataset.index) });
}

// Draws a snapshot: every visible top-level window as a layer, the later ones modal over the
// first; elements of windows that are gone are removed.
function render(snapshot) {
  state.snapshot = snapshot;
  const desktop = document.getElementById('desktop');
  const tops = snapshot.windows.filter((w) => w.visible);
  const live = new Set();
  const collect = (n) => { live.add(n.id); n.children.forEach(collect); };
  tops.forEach(collect);
  for (const [id, entry] of state.elements) {
    if (live.has(id)) continue;
    entry.el.remove();
    if (entry.backdrop) entry.backdrop.remove();
    state.elements.delete(id);
    if (state.pictures.get(id)?.url) URL.revokeObjectURL(state.pictures.get(id).url);
    state.pictures.delete(id);
  }
  let slot = 0;
  tops.forEach((top, i) => {
    const entry = placeLayer(top, slot, desktop, i > 0);
    slot += i > 0 ? 2 : 1;
    entry.el.inert = i < tops.length - 1;
  });
  sizeDesktop(desktop, tops);
  followFocus(snapshot);
  schedulePictures();
  showHelp(snapshot.help);
  openLaunched(snapshot.launch);
  document.title = tops.length ? tops[0].text : 'Printer settings';
  document.body.dataset.changeCount = snapshot.changeCount;
}

// The desktop is as large as the windows on it.
function sizeDesktop(desktop, tops) {
  const right = Math.max(0, ...tops.map((t) => t.rect.x + t.rect.w + 2 * MARGIN));
  const bottom = Math.max(0, ...tops.map((t) => t.rect.y + t.rect.h + 2 * MARGIN + CAPTION_HEIGHT));
  desktop.style.width = `${right}px`;
  desktop.style.height = `${bottom}px`;
}

// The browser's focus follows the window system's when that moves (Tab, a dialog opening).
function followFocus(snapshot) {
  for (const entry of state.elements.values()) {
    if (!entry.pendingFocus) continue;
    entry.pendingFocus.focus();
    entry.pendingFocus = null;
    return;
  }
  if (snapshot.focus === state.lastFocus) return;
  state.lastFocus = snapshot.focus;
  const entry = state.elements.get(snapshot.focus);
  if (!entry) return;
  const target = entry.kind === 'tabs' ? entry.el.querySelector('[aria-selected="true"]') : (entry.focusEl || entry.el);
  if (target && document.activeElement !== target) target.focus({ preventScroll: true });
}

// Fetches the pictures once the page is quiet.
function schedulePictures() {
  clearTimeout(state.pictureTimer);
  state.pictureTimer = setTimeout(() => refreshPictures(state.snapshot.changeCount), PICTURE_QUIET_MS);
}

// The painted pictures: after each change, every painted window's part of its top-level
// window's surface, as the window system painted it; one request per window at a time.
function refreshPictures(count) {
  let waiting = false;
  for (const [id, entry] of state.elements) {
    if (!(entry.painted || entry.face) || entry.el.hidden) continue;
    const pic = state.pictures.get(id) || { count: -1, url: '', loading: false };
    state.pictures.set(id, pic);
    if (pic.count === count) continue;
    waiting = true;
    if (pic.loading) { pic.again = true; continue; }
    pic.loading = true;
    fetch(`/picture/${id}.png?v=${count}`).then((r) => (r.ok ? r.blob() : null)).catch(() => null).then((blob) => {
      pic.loading = false;
      if (blob) showPicture(entry, pic, blob, count);
      pic.count = count;
      if (pic.again) pic.again = false;
      refreshPictures(state.snapshot.changeCount);
    });
  }
  // Tells whoever looks (a test taking a screenshot) that every picture shows this change.
  if (!waiting) document.body.dataset.picturesAt = count;
}

// Shows a window's new picture in its element.
function showPicture(entry, pic, blob, count) {
  if (pic.url) URL.revokeObjectURL(pic.url);
  pic.url = URL.createObjectURL(blob);
  pic.count = count;
  (entry.face || entry.el).style.backgroundImage = `url(${pic.url})`;
}

// Help beside the sheet: the topic the plug-in asked for.
function showHelp(help) {
  if (!help || help.revision === state.helpRevision) return;
  state.helpRevision = help.revision;
  const aside = document.getElementById('help');
  aside.hidden = !help.page;
  if (help.page) document.getElementById('help-frame').src = `/help/${encodeURIComponent(help.page)}`;
}

// A web address the plug-in opened (a link, a support page): a new tab of this browser. The
// first snapshot only says how many there were before this page came.
function openLaunched(launch) {
  if (!launch) return;
  const first = state.launchRevision < 0;
  if (!first && launch.revision !== state.launchRevision && launch.address) {
    const tab = window.open(launch.address, '_blank');
    if (tab) tab.opener = null;
    showLink(tab ? 'Opened in a new tab: ' : 'The settings window asks to open ', launch.address);
  }
  state.launchRevision = launch.revision;
}

// A line for the person with a link, below the sheet.
function showLink(text, address) {
  const status = document.getElementById('status');
  const link = Object.assign(document.createElement('a'), { href: address, target: '_blank', rel: 'noopener noreferrer', textContent: address });
  status.replaceChildren(text, link);
}

// Keys: Tab, Esc, Enter and F1 go to the window system, which moves the focus in the template's
// order and presses the default button; arrows go there too, except where the browser's own
// control (a drop-down, a slider, an edit) handles them.
function onKey(e) {
  if (state.ended) return;
  const code = VK[e.key];
  if (code === undefined) return;
  const t = e.target;
  const inMenu = t.closest && t.closest('.layer.menu');
  if (inMenu && (e.key === 'ArrowDown' || e.key === 'ArrowUp')) return moveInMenu(e, inMenu);
  if (inMenu && e.key === 'Enter') return;
  const native = t.matches && t.matches('select, input[type=range], input[type=time], input[type=date], input.edit, textarea');
  if (e.key === 'Enter' && t.matches && t.matches('button')) return;
  if (t.matches && t.matches('.edit[data-hwnd]') && editKey(e, t)) return;
  if (native && ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'PageUp', 'PageDown', 'Delete'].includes(e.key)) {
    if (t.matches('input.edit, textarea')) send({ kind: 'key', target: t.closest('[data-hwnd]').dataset.hwnd, key: code });
    return;
  }
  const tabs = t.closest && t.closest('.tabs');
  if (tabs && (e.key === 'ArrowLeft' || e.key === 'ArrowRight')) {
    e.preventDefault();
    const node = state.elements.get(tabs.dataset.hwnd).node;
    const next = node.selection + (e.key === 'ArrowRight' ? 1 : -1);
    if (next >= 0 && next < node.items.length) send({ kind: 'choose', target: node.id, index: next });
    return;
  }
  e.preventDefault();
  // F1 asks for help on the control the person is on, so it goes to that control's window.
  const on = e.key === 'F1' && t.closest ? t.closest('[data-hwnd]') : null;
  send(on ? { kind: 'key', target: on.dataset.hwnd, key: code } : { kind: 'key', key: code, shift: e.shiftKey });
}

// Up and down within an open menu, over the items that can be chosen.
function moveInMenu(e, menu) {
  e.preventDefault();
  const items = [...menu.querySelectorAll('[role^="menuitem"]:not([aria-disabled])')];
  const at = items.indexOf(document.activeElement);
  const next = items[(at + (e.key === 'ArrowDown' ? 1 : items.length - 1)) % items.length];
  if (next) next.focus();
}

// The page has gone from the server: the sheet has ended (OK, Cancel or closed elsewhere).
function ended() {
  state.ended = true;
  document.body.dataset.state = 'ended';
  showStatus('The settings window has closed. You can close this page.');
}

// Snapshots arrive as server-sent events; the first comes at once. The page names itself, so the
// server tells a reload of it (a new name) from the goodbye of the page before.
function connect() {
  const source = new EventSource(`/events?page=${PAGE_ID}`);
  source.onmessage = (e) => render(JSON.parse(e.data));
  source.onerror = () => {
    source.close();
    ended();
  };
}

document.addEventListener('keydown', onKey);
document.getElementById('help-close').addEventListener('click', () => { document.getElementById('help').hidden = true; });
// Closing the page ends the sheet as Cancel, unless the page comes back (a reload) at once.
window.addEventListener('pagehide', () => { if (!state.ended) navigator.sendBeacon(`/close?page=${PAGE_ID}`); });
document.body.dataset.state = 'running';
connect();
