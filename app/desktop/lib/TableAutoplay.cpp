/*
 * Gives scripts two commands, one that plays the visible table and one that fills an edit box.
 * Playing goes in rounds: ask the registered tables for a node to press or a drag to make, send it
 * through the event dispatcher, then run a few frames so the game can react before it is asked
 * again.
 */
#include "app/desktop/lib/TableAutoplay.h"

#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/ScriptRunner.h"
#include "engine/ui/EditBox.h"
#include "framework/registry/GameRegistry.h"

namespace desktop {

bool autoplay(engine::ScriptRunner& runner, engine::Runtime& runtime, double seconds)
{
    // At 60 frames a second, 600 seconds make 6000 rounds. Anything under a tenth of a second
    // makes none, and the result is then false.
    const int presses = static_cast<int>(seconds * 60 / kAutoplayFramesPerPress);
    for (int i = 0; i < presses && !runtime.isEnded(); ++i) {
        bool over = false;
        engine::Node* press = nullptr;
        bool drag = false;
        engine::Vec2 from, to;
        QX::GameRegistry::instance().forEachTable([&](const QX::GameEntry& e, engine::Node* table) {
            if (!table->isVisible()) return;
            // A table whose room has ended is not asked for a move, and the first press found is
            // kept. The end is acted on only after the walk, so it wins over a press from another
            // table.
            if (e.roomEndShown && e.roomEndShown(table)) over = true;
            else if (!press && e.nextPress) press = e.nextPress(table);
            if (!press && !drag && e.nextDrag) drag = e.nextDrag(table, from, to);
        });
        if (over) return true;
        auto& events = runtime.engine().eventDispatcher();
        if (press) {
            events.clickNode(press);
        } else if (drag) {
            // The whole drag is sent within one round, under one touch id, with no frame between
            // its parts.
            events.injectTouchBegan(0, from);
            events.injectTouchMoved(0, to);
            events.injectTouchEnded(0, to);
        }
        // Runs even when there was nothing to press, or the game would never reach the next move.
        runner.frames(kAutoplayFramesPerPress);
    }
    return false;
}

void addAutoplayCommand(engine::ScriptRunner& runner, engine::Runtime& runtime)
{
    runner.addCommand("autoplay", [&runner, &runtime](std::string_view args, std::string& error) {
        double seconds = kAutoplayDefaultSeconds;
        if (!args.empty()) {
            const std::string text(args);
            char* end = nullptr;
            seconds = std::strtod(text.c_str(), &end);
            // The test on *end refuses "10s", and !(seconds > 0) also refuses NaN, which seconds
            // <= 0 would let through.
            if (end == text.c_str() || *end != '\0' || !(seconds > 0)) {
                error = "autoplay: the seconds must be a positive number, not \"" + text + "\"";
                return false;
            }
        }
        // Time running out is no failure: the script goes on with what is on show.
        autoplay(runner, runtime, seconds);
        return true;
    });
    // type <path> <text>: what a player types into an edit box (the rest of the line, spaces kept).
    runner.addCommand("type", [&runner](std::string_view args, std::string& error) {
        const std::size_t space = args.find(' ');
        // For "type a/b hello world" the path is a/b and the text "hello world". Without a space
        // the whole line is the path and the box is set to empty text.
        const std::string_view path = args.substr(0, space);
        const std::string text = space == std::string_view::npos ? std::string() : std::string(args.substr(space + 1));
        // The cast gives null both for a path that finds nothing and for a node of another type,
        // so one message serves both.
        auto* box = dynamic_cast<engine::ui::EditBox*>(runner.find(path));
        if (!box) {
            error = "type: no edit box " + std::string(path);
            return false;
        }
        box->setText(text);
        return true;
    });
}

}  // namespace desktop
