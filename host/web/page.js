// Starts the web program: reads the page's address, mounts the store's IndexedDB folder,
// fetches a scripted run's script, then calls main with "--name value" pairs.
//   index.html?seed=N&start=SCENE&mode=M&round=R&script=PATH&server=URL&bot=1&mute=1
// A scripted run writes its dumps into <pre id="tumbleport-dumps"> and sets the title to
// "tumbleport: done" or "tumbleport: error: MESSAGE".
'use strict';
(function() {
  var query = new URLSearchParams(location.search);
  var script = query.get('script');
  var message = document.getElementById('tumbleport-message');
  var fail = function(text) {
    document.title = 'tumbleport: error: ' + text;
    message.textContent = 'Error: ' + text;
    message.hidden = false;
  };

  var args = [];
  ['seed', 'start', 'mode', 'round', 'repeat', 'bot', 'mute'].forEach(function(name) {
    if (query.has(name)) args.push('--' + name, query.get(name));
  });
  // The score server: the page's own origin, unless server= names another ("origin" is the
  // page's own too). A scripted run without server= is answered by its script alone.
  var server = query.get('server');
  if (server === 'origin' || (server === null && !script)) server = location.origin;
  if (server) args.push('--server', server);
  if (script) args.push('--script', script, '--script-file', '/run/script');

  var events = {
    started: function() { message.hidden = true; },
    'first-frame': function() { window.tumbleportFirstFrame = performance.now(); },
    dumps: function(text) { document.getElementById('tumbleport-dumps').textContent = text; },
    done: function() { document.title = 'tumbleport: done'; },
    // Each scripted run's time after its first frame (milliseconds), for the figures.
    'run-times': function(list) {
      window.tumbleportRunTimes = list ? list.split(',').map(Number) : [];
    },
    error: fail,
    closed: function() {
      document.getElementById('canvas').hidden = true;
      document.getElementById('tumbleport-fullscreen').hidden = true;
      message.textContent = 'The game has ended. Reload the page to play again.';
      message.hidden = false;
    },
  };

  window.Module = {
    canvas: document.getElementById('canvas'),
    // The engine's log lines are diagnostics, not errors.
    print: function(text) { console.log(text); },
    printErr: function(text) { console.info(text); },
    onTumbleportEvent: function(kind, text) { if (events[kind]) events[kind](text); },
    onAbort: function(what) { fail('the program stopped: ' + what); },
    preRun: [function() {
      FS.mkdir('/data');
      FS.mount(IDBFS, {}, '/data');
      addRunDependency('store');
      FS.syncfs(true, function(error) {
        if (error) console.warn('store: cannot read IndexedDB: ' + error);
        removeRunDependency('store');
      });
      if (!script) return;
      FS.mkdir('/run');
      addRunDependency('script');
      fetch(script).then(function(response) {
        if (!response.ok) throw new Error('cannot fetch ' + script + ' (' + response.status + ')');
        return response.text();
      }).then(function(text) {
        FS.writeFile('/run/script', text);
        removeRunDependency('script');
      }).catch(function(e) { fail(e.message); });
    }],
    onRuntimeInitialized: function() {
      if (!script) {
        // The browser's back button is the game's back key.
        history.pushState({tumbleport: true}, '');
        window.addEventListener('popstate', function() {
          Module._tp_web_back();
          history.pushState({tumbleport: true}, '');
        });
      }
      Module.callMain(args);
    },
  };

  // The running game's state dump as an object (for tests and bug reports), or null.
  window.tumbleportState = function() {
    var p = Module._tp_web_state();
    if (!p) return null;
    var text = Module.UTF8ToString(p);
    Module._free(p);
    return JSON.parse(text);
  };

  document.getElementById('tumbleport-fullscreen').addEventListener('click', function() {
    var stage = document.getElementById('tumbleport-stage');
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen();
  });
})();
