/*
 * Maps the table's current button state to one press for the local player and reports whether it
 * sent anything, falling back to a pass when a hinted answer fails.
 */
#include "games/510k/model/K510Autoplay.h"

namespace K510 {

bool Autoplay(K510TableModel& t)
{
    if (t.locked()) return false;
    switch (t.buttons()) {
    case ButtonIsShow::Call: return t.PressCall(false);
    case ButtonIsShow::Lead:
        t.SetRaised(t.LeadSuggestion());
        if (t.PressPlay()) return true;
        // A refused lead may have opened a type choice, which must be answered before anything
        // goes out.
        if (t.typeChoiceOpen()) return t.ChooseType(DaGong::CT_DOUBLE_LINK);
        return false;
    case ButtonIsShow::Answer:
        if (t.PressHint() && t.PressPlay()) return true;
        return t.PressPass();
    case ButtonIsShow::CannotBeat:
    case ButtonIsShow::AutoPass: return t.PressPass();
    case ButtonIsShow::None: return false;
    }
    return false;
}

}  // namespace K510
