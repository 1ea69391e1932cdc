#pragma once

class GameApplication;

// The application object of this process, made by the first renderer initialisation and kept
// until the process ends. Null before it.
GameApplication* runningApplication();
