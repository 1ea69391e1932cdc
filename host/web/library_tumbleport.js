// What the web host asks of the browser: fetch, the iframe web view, the HTML text input, Web
// Audio, the IndexedDB copy of the store, vibration. The page (index.html) owns the elements.
mergeInto(LibraryManager.library, {
  $tpText__deps: ['malloc', 'free'],
  $tpText: {
    // Calls `fn(pointer)` with `text` as a C string that lives for the call.
    pass: function(text, fn) {
      var size = lengthBytesUTF8(text) + 1;
      var p = _malloc(size);
      stringToUTF8(text, p, size);
      try { fn(p); } finally { _free(p); }
    },
    // A C string the caller frees.
    give: function(text) {
      var size = lengthBytesUTF8(text) + 1;
      var p = _malloc(size);
      stringToUTF8(text, p, size);
      return p;
    },
  },

  tp_js_fetch__deps: ['$tpText'],
  tp_js_fetch: function(url, id) {
    // Any failure (no answer, an HTTP error status) is the empty text, as on the desktop.
    fetch(UTF8ToString(url), {credentials: 'same-origin'})
      .then(function(r) { return r.ok ? r.text() : ''; })
      .catch(function() { return ''; })
      .then(function(body) { tpText.pass(body, function(p) { _tp_web_fetched(id, p); }); });
  },

  // For scripted runs, which wait for each answer: the page stops until it is there.
  tp_js_fetch_now__deps: ['$tpText'],
  tp_js_fetch_now: function(url) {
    var body = '';
    try {
      var xhr = new XMLHttpRequest();
      xhr.open('GET', UTF8ToString(url), false);
      xhr.send();
      if (xhr.status >= 200 && xhr.status < 400) body = xhr.responseText;
    } catch (e) {}
    return tpText.give(body);
  },

  tp_js_web_view_open__deps: ['$tpText'],
  tp_js_web_view_open: function(url, id, x, y, w, h) {
    var frame = document.getElementById('tumbleport-web-view');
    frame.onload = function() {
      // The page's answer element is read from the frame's document; a page of another origin
      // cannot be read and answers nothing.
      var html = '';
      try { html = frame.contentDocument.documentElement.outerHTML; } catch (e) {}
      frame.onload = null;
      tpText.pass(html, function(p) { _tp_web_view_loaded(id, p); });
    };
    frame.style.left = x + 'px';
    frame.style.top = y + 'px';
    frame.style.width = w + 'px';
    frame.style.height = h + 'px';
    frame.src = UTF8ToString(url);
    frame.hidden = false;
  },
  tp_js_web_view_place: function(x, y, w, h) {
    var frame = document.getElementById('tumbleport-web-view');
    frame.style.left = x + 'px';
    frame.style.top = y + 'px';
    frame.style.width = w + 'px';
    frame.style.height = h + 'px';
  },
  tp_js_web_view_show: function(shown) {
    var frame = document.getElementById('tumbleport-web-view');
    if (frame.getAttribute('src')) frame.hidden = !shown;
  },
  tp_js_web_view_close: function() {
    var frame = document.getElementById('tumbleport-web-view');
    frame.onload = null;
    frame.hidden = true;
    frame.removeAttribute('src');
  },

  tp_js_vibrate: function() {
    if (navigator.vibrate) navigator.vibrate(80);
  },

  // The HTML input over the text field: placed, focused and emptied while a field has the
  // keyboard; what is typed into it goes to the field.
  tp_js_text_input__deps: ['$tpText'],
  tp_js_text_input: function(shown, x, y, w, h) {
    var input = document.getElementById('tumbleport-text-input');
    if (!input.tpWired) {
      input.tpWired = true;
      var composing = false;
      var send = function() {
        if (composing || !input.value) return;
        tpText.pass(input.value, function(p) { _tp_web_type(p); });
        input.value = '';
      };
      input.addEventListener('input', send);
      input.addEventListener('compositionstart', function() { composing = true; });
      input.addEventListener('compositionupdate', function(e) {
        tpText.pass(e.data || '', function(p) { _tp_web_compose(p); });
      });
      input.addEventListener('compositionend', function() {
        composing = false;
        tpText.pass('', function(p) { _tp_web_compose(p); });
        send();
      });
      input.addEventListener('keydown', function(e) {
        if (composing) return;
        if (e.key === 'Enter') {
          e.preventDefault();
          tpText.pass('\n', function(p) { _tp_web_type(p); });
        } else if (e.key === 'Backspace' && !input.value) {
          e.preventDefault();
          _tp_web_erase();
        } else if (e.key === 'Escape') {
          e.preventDefault();
          _tp_web_back();
        }
      });
    }
    if (!shown) {
      if (!input.hidden) { input.hidden = true; input.blur(); }
      return;
    }
    input.style.left = x + 'px';
    input.style.top = y + 'px';
    input.style.width = w + 'px';
    input.style.height = h + 'px';
    input.style.fontSize = Math.max(10, Math.round(h * 0.7)) + 'px';
    if (input.hidden) {
      input.hidden = false;
      input.value = '';
      input.focus();
    }
  },

  // Web Audio. The context starts at the first gesture, as browsers require; what is asked for
  // before that is kept: the music starts then, effects asked for before are dropped.
  $tpAudio: {
    context: null, effectsGain: null, musicGain: null, buffers: {}, playing: {},
    music: null, musicPath: null, musicLoop: false, musicWanted: false, musicOffset: 0,
    musicStarted: 0, volumes: [1, 1],
    start: function() {
      if (tpAudio.context) return;
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      tpAudio.context = new Context();
      tpAudio.effectsGain = tpAudio.context.createGain();
      tpAudio.musicGain = tpAudio.context.createGain();
      tpAudio.effectsGain.gain.value = tpAudio.volumes[0];
      tpAudio.musicGain.gain.value = tpAudio.volumes[1];
      tpAudio.effectsGain.connect(tpAudio.context.destination);
      tpAudio.musicGain.connect(tpAudio.context.destination);
      if (tpAudio.musicWanted) tpAudio.playMusic();
    },
    // Calls `then(buffer)` once the sound at `path` (in the page's file system) is decoded.
    decode: function(path, then) {
      var entry = tpAudio.buffers[path];
      if (entry && entry.buffer) { then(entry.buffer); return; }
      if (!tpAudio.context) return;
      if (!entry) {
        entry = tpAudio.buffers[path] = {buffer: null, waiting: []};
        var bytes;
        try { bytes = FS.readFile(path); } catch (e) { return; }
        tpAudio.context.decodeAudioData(bytes.slice().buffer, function(buffer) {
          entry.buffer = buffer;
          entry.waiting.forEach(function(fn) { fn(buffer); });
          entry.waiting = [];
        }, function() { console.warn('audio: cannot decode ' + path); });
      }
      entry.waiting.push(then);
    },
    playMusic: function() {
      var path = tpAudio.musicPath, loop = tpAudio.musicLoop;
      tpAudio.decode(path, function(buffer) {
        if (!tpAudio.musicWanted || tpAudio.musicPath !== path || tpAudio.music) return;
        var source = tpAudio.context.createBufferSource();
        source.buffer = buffer;
        source.loop = loop;
        source.connect(tpAudio.musicGain);
        source.onended = function() {
          if (tpAudio.music === source) { tpAudio.music = null; tpAudio.musicWanted = false; }
        };
        var offset = tpAudio.musicOffset % buffer.duration;
        source.start(0, offset);
        tpAudio.musicStarted = tpAudio.context.currentTime - offset;
        tpAudio.music = source;
      });
    },
    stopMusicSource: function() {
      if (!tpAudio.music) return;
      var source = tpAudio.music;
      tpAudio.music = null;
      source.onended = null;
      source.stop();
    },
  },

  tp_js_audio_unlock__deps: ['$tpAudio'],
  tp_js_audio_unlock: function() {
    var unlock = function() {
      tpAudio.start();
      if (tpAudio.context && tpAudio.context.state === 'suspended') tpAudio.context.resume();
    };
    ['pointerdown', 'touchend', 'keydown', 'mousedown'].forEach(function(type) {
      window.addEventListener(type, unlock, {capture: true});
    });
  },

  tp_js_audio_preload__deps: ['$tpAudio'],
  tp_js_audio_preload: function(path) {
    tpAudio.decode(UTF8ToString(path), function() {});
  },

  tp_js_audio_effect__deps: ['$tpAudio'],
  tp_js_audio_effect: function(path, loop, handle) {
    if (!tpAudio.context || tpAudio.context.state !== 'running') return;
    tpAudio.decode(UTF8ToString(path), function(buffer) {
      var source = tpAudio.context.createBufferSource();
      source.buffer = buffer;
      source.loop = !!loop;
      source.connect(tpAudio.effectsGain);
      source.onended = function() { delete tpAudio.playing[handle]; };
      tpAudio.playing[handle] = source;
      source.start();
    });
  },

  tp_js_audio_stop_effect__deps: ['$tpAudio'],
  tp_js_audio_stop_effect: function(handle) {
    var source = tpAudio.playing[handle];
    if (!source) return;
    delete tpAudio.playing[handle];
    source.stop();
  },

  tp_js_audio_stop_effects__deps: ['$tpAudio'],
  tp_js_audio_stop_effects: function() {
    var playing = tpAudio.playing;
    tpAudio.playing = {};
    Object.keys(playing).forEach(function(h) { playing[h].onended = null; playing[h].stop(); });
  },

  tp_js_audio_volume__deps: ['$tpAudio'],
  tp_js_audio_volume: function(music, volume) {
    tpAudio.volumes[music ? 1 : 0] = volume;
    var gain = music ? tpAudio.musicGain : tpAudio.effectsGain;
    if (gain) gain.gain.value = volume;
  },

  // op: 0 play (path, loop), 1 stop, 2 pause, 3 resume.
  tp_js_audio_music__deps: ['$tpAudio'],
  tp_js_audio_music: function(op, path, loop) {
    if (op === 0) {
      tpAudio.stopMusicSource();
      tpAudio.musicPath = UTF8ToString(path);
      tpAudio.musicLoop = !!loop;
      tpAudio.musicWanted = true;
      tpAudio.musicOffset = 0;
      tpAudio.playMusic();
    } else if (op === 1) {
      tpAudio.musicWanted = false;
      tpAudio.stopMusicSource();
    } else if (op === 2) {
      if (tpAudio.music && tpAudio.context)
        tpAudio.musicOffset = tpAudio.context.currentTime - tpAudio.musicStarted;
      tpAudio.musicWanted = false;
      tpAudio.stopMusicSource();
    } else if (op === 3 && tpAudio.musicPath && !tpAudio.musicWanted) {
      tpAudio.musicWanted = true;
      tpAudio.playMusic();
    }
  },

  // Copies the page's store folder to IndexedDB; a copy asked for while one runs follows it.
  $tpStore: {busy: false, again: false},
  tp_js_store_save__deps: ['$tpStore'],
  tp_js_store_save: function() {
    if (tpStore.busy) { tpStore.again = true; return; }
    tpStore.busy = true;
    FS.syncfs(false, function(error) {
      if (error) console.warn('store: cannot save to IndexedDB: ' + error);
      tpStore.busy = false;
      if (tpStore.again) { tpStore.again = false; _tp_js_store_save(); }
    });
  },

  tp_js_page_event: function(kind, text) {
    if (Module.onTumbleportEvent) Module.onTumbleportEvent(UTF8ToString(kind), UTF8ToString(text));
  },
});
