// The game in a web page: the html5 backend's services around a game
// session, one frame per call from the page's animation loop, and scripts
// played in fixed frames for tests and bug reports.
//
// One play at a time: a session with the services it was opened with. A
// new play begins when the game asks to quit (a page cannot close itself,
// so quitting is going back to the home screen) and when a script begins (a
// fresh game with the stored settings, as a new headless run has it). The
// stored settings live in the data folder, which the storage mirror keeps in
// the browser's local storage after every frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/PrintingLog.h"
#include "app/RunnerOptions.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Letterbox.h"
#include "engine/web/StorageMirror.h"
#include "engine/web/WebRenderer.h"
#include "engine/web/WebWakeLock.h"

class WebPlay;

class WebGame {
public:
    struct Options {
        RunnerOptions game;
        // Holds pictures/ (the house ad's card is looked for there).
        std::filesystem::path assetDir;
    };

    // The log and the storage mirror start here; no play yet.
    explicit WebGame(Options options);
    ~WebGame();
    WebGame(const WebGame&) = delete;
    WebGame& operator=(const WebGame&) = delete;

    // Begins the live play. False, after a message on the page's console
    // naming the file and the problem, when the game cannot be opened.
    bool begin();
    // One live frame of `realSeconds` on a canvas of width × height device
    // pixels, drawn; the game's screen is the canvas area of the page's
    // canvas, with what it shows beyond it and its safe area. A quit begins a new play at the home screen.
    void frame(double realSeconds, int width, int height);
    // How far in from the canvas's edges the device draws over the page, in
    // device pixels, for the frames that follow.
    void setInsets(engine::WindowInsets insets) { insets_ = insets; }

    // A script, handed over line by line: begin, lines (each runs its frames
    // of 1/fps s and draws the last), end. A line's status is a run status
    // (RunnerOptions.h); after anything but kRunOk, or once the game asked
    // to quit, the script is over. The game's screen stays the headless
    // runner's while a script plays, so it prints what the runner prints. Between begin and end the player's taps
    // are ignored; after end the page plays live from where it stopped.
    bool beginScript();
    int scriptLine(const std::string& line, int number, int width, int height);
    bool scriptOver() const;
    // What the headless runner would have printed since beginScript (log and
    // state lines), and the error message of a failed line; both emptied.
    std::string takeOutput();
    std::string takeError();
    void endScript();

    // The headless runner's snapshot of the game as JSON text ("null"
    // without a play).
    std::string state() const;

    // Whether a match is under way: one on the field that is not yet over,
    // or an online room being joined or waited in. Reloading the page would
    // lose it, so the page offers a new version only when this is false.
    bool matchRunning() const;

private:
    bool beginPlay(bool scripted);
    // Hands the page what the last frame left: its picture, and whether the
    // screen is to stay awake.
    void present(int width, int height);
    // Hands the log lines written since the last call to the page's console.
    void flushLog();
    // Keeps the data folder in storage and the play's settings in step with
    // what other tabs stored.
    void syncStorage();

    Options options_;
    std::ostringstream out_;
    std::ostringstream err_;
    PrintingLog log_{out_};
    engine::StorageMirror storage_;
    engine::WebRenderer renderer_;
    engine::WebWakeLock wakeLock_;
    engine::DrawList list_;
    std::unique_ptr<WebPlay> play_;
    bool scripting_ = false;
    bool scriptOver_ = false;
    engine::WindowInsets insets_;
};
