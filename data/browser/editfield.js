// An edit control of the sheet: an <input> (or <textarea>) that shows the window system's text,
// caret and selection, and sends what the person does to it as user actions: each character
// typed, the caret keys (with Shift they select), and the mouse (a click puts the caret, a drag
// selects). The browser shows its own selection while the button is held; once it comes up the
// window system's selection takes over.
'use strict';

// The keys a single-line edit moves its caret with (and, with Shift, selects with).
const CARET_KEYS = ['ArrowLeft', 'ArrowRight', 'Home', 'End', 'Delete'];

// An edit of the window system as a field of the page; update() brings it to a node's state.
function editField(node, style) {
  const multi = (style & ES_MULTILINE) !== 0;
  const el = document.createElement(multi ? 'textarea' : 'input');
  el.className = 'w edit';
  if (!multi) el.type = (style & ES_PASSWORD) ? 'password' : 'text';
  el.autocomplete = 'off';
  el.spellcheck = false;
  el.addEventListener('beforeinput', (e) => typed(e, node.id));
  let press = null;  // where the left button went down, while it is held
  // The point of a mouse event in the window's client area (the field's border box).
  const at = (e) => {
    const box = el.getBoundingClientRect();
    return { x: Math.floor(e.clientX - box.left), y: Math.floor(e.clientY - box.top) };
  };
  el.addEventListener('mousedown', (e) => {
    if (e.button !== 0 || el.disabled) return;
    press = { ...at(e), shift: e.shiftKey };
    // The button may come up anywhere: the field has the mouse until it does, as in a native edit.
    document.addEventListener('mouseup', (up) => {
      const from = press;
      press = null;
      const to = at(up);
      const action = { kind: 'click', target: node.id, x: from.x, y: from.y, shift: from.shift };
      // A button that came up elsewhere is a drag: the window system selects from one to the other.
      if (to.x !== from.x || to.y !== from.y) Object.assign(action, { toX: to.x, toY: to.y });
      send(action);
    }, { once: true });
  });
  return { el, update(n) {
    el.readOnly = (n.style & ES_READONLY) !== 0;
    el.disabled = !n.enabled;
    if (el.value !== n.text) el.value = n.text;
    if (document.activeElement !== el || press || n.selection < 0) return;
    const direction = n.caretAtStart ? 'backward' : 'forward';
    const end = n.selectionEnd >= 0 ? n.selectionEnd : n.selection;
    if (el.selectionStart !== n.selection || el.selectionEnd !== end || el.selectionDirection !== direction)
      el.setSelectionRange(n.selection, end, direction);
  } };
}

// A caret key in an edit goes to the window system (with Shift when held) in place of the
// browser's own move, so the field shows the window system's caret and selection. True when
// the key was taken.
function editKey(e, field) {
  if (!CARET_KEYS.includes(e.key)) return false;
  e.preventDefault();
  send({ kind: 'key', target: field.dataset.hwnd, key: VK[e.key], shift: e.shiftKey });
  return true;
}

// Typing into an edit goes to the window system character by character; the edit shows what
// the window system made of it (limits, digits only) when the next snapshot comes.
function typed(e, target) {
  e.preventDefault();
  const text = e.data ?? (e.dataTransfer ? e.dataTransfer.getData('text/plain') : '');
  if (e.inputType === 'deleteContentBackward') send({ kind: 'type', target, text: '\b' });
  else if (e.inputType === 'deleteContentForward') send({ kind: 'key', target, key: VK.Delete });
  else if (e.inputType.startsWith('insert') && text) send({ kind: 'type', target, text });
}
