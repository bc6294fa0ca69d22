// The single-line edit control: typing and its notifications, the length limit, the editing
// keys, selection, focus, clicks, and the drawn text (password characters, caret, selection).
#include <cstring>

#include "control_fixture.h"
#include "display/display.h"
#include "user/core/focus.h"
#include "user/core/input.h"
#include "support/skip.h"

namespace tav::testing {
namespace {

using EditTest = ControlTest;

// The border and scrolling styles match those of the plain edits in the drawing tests, so a
// password field and a plain one of the same size can be compared pixel by pixel.
constexpr DWORD kPasswordEdit = ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// The result packs the start of the selection in the low word and its end in the high word. Equal
// halves mean a caret with nothing selected: MAKELONG(3, 3) is a caret after the third character.
LRESULT selection(HWND e) { return SendMessage(e, EM_GETSEL, 0, 0); }

TEST_F(EditTest, EachTypedCharacterNotifiesUpdateThenChange) {
    HWND e = make("edit", "", ES_AUTOHSCROLL | WS_BORDER, 10, 10, 120, 22, 202);
    type(e, "ab");
    EXPECT_EQ(text_of(e), "ab");
    // The comparison goes row by row, so both notifications for 'a' must reach the parent before
    // the first one for 'b'.
    EXPECT_NOTIFICATIONS(command(e, 202, EN_UPDATE), command(e, 202, EN_CHANGE),
                         command(e, 202, EN_UPDATE), command(e, 202, EN_CHANGE));
}

TEST_F(EditTest, LimitRefusesFurtherCharactersWithMaxText) {
    HWND e = make("edit", "", kPasswordEdit, 10, 10, 120, 22, 201);
    SendMessage(e, EM_LIMITTEXT, 20, 0);
    type(e, "abcdefghijklmnopqrst");
    // Drops the update and change pairs of the twenty accepted characters, so the log holds just
    // what the two refused ones cause.
    parent_log().clear();
    type(e, "uv");
    EXPECT_EQ(text_of(e), "abcdefghijklmnopqrst");
    // A refused character changes nothing, so it brings one EN_MAXTEXT and neither EN_UPDATE nor
    // EN_CHANGE.
    EXPECT_NOTIFICATIONS(command(e, 201, EN_MAXTEXT), command(e, 201, EN_MAXTEXT));
    // A character that replaces the selection still fits.
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    // An end of 0xFFFF selects as far as the text goes. The 20 selected characters leave as the
    // new one arrives, 20 - 20 + 1 = 1, so a full edit must count the selection as free room.
    type(e, "x");
    EXPECT_EQ(text_of(e), "x");
}

TEST_F(EditTest, LimitZeroMeansTheDefault) {
    HWND e = make("edit", "", ES_AUTOHSCROLL, 10, 10, 120, 22);
    SendMessage(e, EM_LIMITTEXT, 1, 0);
    type(e, "ab");
    EXPECT_EQ(text_of(e), "a");
    // Zero lifts the limit of 1 set above. Taken literally it would refuse every character and the
    // text would stay "a".
    SendMessage(e, EM_LIMITTEXT, 0, 0);
    type(e, "bcd");
    EXPECT_EQ(text_of(e), "abcd");
}

TEST_F(EditTest, SetTextIgnoresTheLimitAndGetTextTruncatesToTheBuffer) {
    HWND e = make("edit", "", kPasswordEdit, 10, 10, 120, 22);
    SendMessage(e, EM_LIMITTEXT, 20, 0);
    // 25 characters against a limit of 20: the limit binds what the user enters, not what the
    // program sets.
    SetWindowText(e, "abcdefghijklmnopqrstuvwxy");
    EXPECT_EQ(GetWindowTextLength(e), 25);
    char buffer[24];
    // The filler makes a stray write visible: a byte past the given size would no longer be '#'.
    std::memset(buffer, '#', sizeof buffer);
    // The size counts the terminating zero, so 21 gives 20 characters and a zero in buffer[20].
    // The return value leaves the zero out.
    EXPECT_EQ(GetWindowText(e, buffer, 21), 20);
    EXPECT_EQ(std::string(buffer), "abcdefghijklmnopqrst");
    EXPECT_EQ(buffer[21], '#') << "written past the buffer's size";
    // A size of 1 has room for the terminator alone, so nothing is copied and the buffer becomes
    // an empty string.
    EXPECT_EQ(GetWindowText(e, buffer, 1), 0);
    EXPECT_EQ(buffer[0], 0);
    // The text that was set is selected nowhere: the caret stands at its start.
    EXPECT_EQ(selection(e), MAKELONG(0, 0));
}

TEST_F(EditTest, SetTextNotifiesAndNullTextEmpties) {
    HWND e = make("edit", "old", ES_AUTOHSCROLL, 10, 10, 120, 22, 5);
    // The zero lParam is a null text pointer. It must be taken as empty text and still count as a
    // change, with both notifications.
    EXPECT_EQ(SendMessage(e, WM_SETTEXT, 0, 0), TRUE);
    EXPECT_EQ(text_of(e), "");
    EXPECT_NOTIFICATIONS(command(e, 5, EN_UPDATE), command(e, 5, EN_CHANGE));
}

// One event for the edit. The flag is needed because key codes and characters overlap: 0x2E is
// VK_DELETE as a key and '.' as a character.
struct Input {
    bool is_key;
    WPARAM code;
};
// Goes through unsigned char because a plain char may be signed: '\xE9' would then be widened as a
// negative number and would not arrive as 0xE9.
Input ch(char c) { return {false, static_cast<unsigned char>(c)}; }
Input vk(int k) { return {true, static_cast<WPARAM>(k)}; }

TEST_F(EditTest, EditingKeys) {
    // sel_from may be greater than sel_to, for a selection given backwards; lo and hi are the
    // expected selection in ascending order, equal where just a caret is left.
    struct Case {
        const char* name;
        const char* start;
        int sel_from, sel_to;
        std::vector<Input> inputs;
        const char* text;
        int lo, hi;
    };
    // Typing over a selection, traced: in "abcdef" with 1..4 selected, "bcd" goes and 'x' takes
    // its place, giving "axef" with the caret after it at 2. The key rows that delete nothing keep
    // the text, so their check is the caret's position.
    const std::vector<Case> cases = {
        {"type at the end", "abc", 3, 3, {ch('d')}, "abcd", 4, 4},
        {"type in the middle", "abc", 1, 1, {ch('x')}, "axbc", 2, 2},
        {"type over a selection", "abcdef", 1, 4, {ch('x')}, "axef", 2, 2},
        {"backspace", "abc", 2, 2, {ch('\b')}, "ac", 1, 1},
        {"backspace at the start", "abc", 0, 0, {ch('\b')}, "abc", 0, 0},
        {"backspace a selection", "abcdef", 4, 1, {ch('\b')}, "aef", 1, 1},
        {"delete", "abc", 1, 1, {vk(VK_DELETE)}, "ac", 1, 1},
        {"delete at the end", "abc", 3, 3, {vk(VK_DELETE)}, "abc", 3, 3},
        {"delete a selection", "abcdef", 0, 6, {vk(VK_DELETE)}, "", 0, 0},
        {"home and end", "abc", 1, 1, {vk(VK_HOME)}, "abc", 0, 0},
        {"end", "abc", 1, 1, {vk(VK_END)}, "abc", 3, 3},
        {"right stops at the end",
         "abc",
         1,
         1,
         {vk(VK_RIGHT), vk(VK_RIGHT), vk(VK_RIGHT)},
         "abc",
         3,
         3},
        {"left stops at the start",
         "abc",
         2,
         2,
         {vk(VK_LEFT), vk(VK_LEFT), vk(VK_LEFT)},
         "abc",
         0,
         0},
        {"left ends a selection at its start", "abcd", 1, 3, {vk(VK_LEFT)}, "abcd", 1, 1},
        {"right ends a selection at its end", "abcd", 1, 3, {vk(VK_RIGHT)}, "abcd", 3, 3},
        {"control characters are ignored",
         "abc",
         3,
         3,
         {ch('\t'), ch('\r'), ch('\x1B'), ch('\x7F')},
         "abc",
         3,
         3},
        {"ANSI characters are typed", "abc", 3, 3, {ch('\xE9')}, "abc\xE9", 4, 4},
    };
    HWND e = make("edit", "", ES_AUTOHSCROLL | WS_BORDER, 10, 10, 200, 22);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one control, so each starts by replacing what the last one left. The
        // selection has to be set after the text, because setting the text moves the caret to the
        // start.
        SetWindowText(e, c.start);
        SendMessage(e, EM_SETSEL, 0, MAKELPARAM(c.sel_from, c.sel_to));
        // The message goes straight to the edit, so it needs no focus, and it is dispatched before
        // the next one is posted. The lParam of 1 is a repeat count of one.
        for (const Input& in : c.inputs) post(e, in.is_key ? WM_KEYDOWN : WM_CHAR, in.code, 1);
        EXPECT_EQ(text_of(e), c.text);
        EXPECT_EQ(LOWORD(selection(e)), c.lo);
        EXPECT_EQ(HIWORD(selection(e)), c.hi);
    }
}

// Keys held with Shift, Ctrl or Alt, as the display reports them: GetKeyState sees them down.
void hold(uint8_t modifiers) {
    tav::display::Event e;
    // The same call presses and releases: modifiers other than zero make a KeyDown that carries
    // them, and hold(0) makes a KeyUp that leaves none held.
    e.kind = modifiers ? tav::display::EventKind::KeyDown : tav::display::EventKind::KeyUp;
    e.modifiers = modifiers;
    tav::user::deliver_input(e);
}

// A keystroke to the edit with modifiers held.
struct Stroke {
    // The message is kept with the code because the strokes use three kinds: WM_KEYDOWN, WM_CHAR
    // and WM_SYSKEYDOWN.
    UINT msg;
    WPARAM code;
    uint8_t modifiers;
};

constexpr uint8_t kShift = tav::display::kShift, kCtrl = tav::display::kCtrl;
Stroke key_with(uint8_t modifiers, int k) {
    return {WM_KEYDOWN, static_cast<WPARAM>(k), modifiers};
}
// Ctrl with a letter arrives as a control character, the letter's place in the alphabet: 0x03 is
// Ctrl+C, 0x16 Ctrl+V, 0x18 Ctrl+X and 0x1A Ctrl+Z. The code alone names the command, so no
// modifier is held.
Stroke typed(int c) { return {WM_CHAR, static_cast<WPARAM>(c), 0}; }
// A key pressed with Alt comes as WM_SYSKEYDOWN, which key_with() does not build.
const Stroke kAltBackspace{WM_SYSKEYDOWN, VK_BACK, tav::display::kAlt};

// Ctrl+arrows by words (in a password field to the start or the end), the clipboard's keys
// (never copying out of a password field) and undo, which a second undo takes back.
TEST_F(EditTest, WordClipboardAndUndoKeys) {
    struct Case {
        const char* name;
        bool password;
        const char* start;
        int sel_from, sel_to;
        std::vector<Stroke> strokes;
        const char* text;
        int lo, hi;
    };
    const Stroke ctrl_left = key_with(kCtrl, VK_LEFT), ctrl_right = key_with(kCtrl, VK_RIGHT);
    // The words of "one two  three" start at 0, 4 and 9, the double space belonging to the gap.
    // Ctrl+Right twice from 0 therefore stops at 4 and 9; Ctrl+Left twice from 11 goes first to 9,
    // the start of the word it is in, then to 4. In a password field the same keys go to the ends,
    // so the places of spaces are not given away.
    const std::vector<Case> cases = {
        {"Ctrl+Right to the next words",
         false,
         "one two  three",
         0,
         0,
         {ctrl_right, ctrl_right},
         "one two  three",
         9,
         9},
        {"Ctrl+Left to the word's start and the one before",
         false,
         "one two  three",
         11,
         11,
         {ctrl_left, ctrl_left},
         "one two  three",
         4,
         4},
        {"Ctrl+Shift+Right selects a word",
         false,
         "one two",
         0,
         0,
         {key_with(kCtrl | kShift, VK_RIGHT)},
         "one two",
         0,
         4},
        {"Ctrl+Left in a password field", true, "one two", 5, 5, {ctrl_left}, "one two", 0, 0},
        {"Ctrl+Right in a password field", true, "one two", 1, 1, {ctrl_right}, "one two", 7, 7},
        {"Ctrl+Insert, then Shift+Insert",
         false,
         "abc def",
         0,
         3,
         {key_with(kCtrl, VK_INSERT), key_with(0, VK_END), key_with(kShift, VK_INSERT)},
         "abc defabc",
         10,
         10},
        {"Ctrl+C, then Ctrl+V",
         false,
         "abc def",
         4,
         7,
         {typed(0x03), key_with(0, VK_HOME), typed(0x16)},
         "defabc def",
         3,
         3},
        {"Shift+Delete cuts, Shift+Insert puts back",
         false,
         "abc def",
         0,
         4,
         {key_with(kShift, VK_DELETE), key_with(0, VK_END), key_with(kShift, VK_INSERT)},
         "defabc ",
         7,
         7},
        {"Ctrl+X cuts", false, "abc def", 3, 7, {typed(0x18)}, "abc", 3, 3},
        {"nothing is copied out of a password field",
         true,
         "secret",
         0,
         6,
         {typed(0x03), key_with(kCtrl, VK_INSERT), typed(0x18), key_with(kShift, VK_DELETE),
          key_with(0, VK_END), typed(0x16)},
         "secretX",
         7,
         7},
        {"Alt+Backspace undoes a run of typing",
         false,
         "ab",
         2,
         2,
         {typed('x'), typed('y'), kAltBackspace},
         "ab",
         2,
         2},
        {"a second undo takes it back",
         false,
         "ab",
         2,
         2,
         {typed('x'), typed('y'), kAltBackspace, typed(0x1A)},
         "abxy",
         4,
         4},
        {"Ctrl+Z undoes deletions",
         false,
         "abcd",
         4,
         4,
         {typed('\b'), typed('\b'), typed(0x1A)},
         "abcd",
         4,
         4},
        {"Ctrl+Z undoes a paste over a selection",
         false,
         "abcd",
         1,
         3,
         {typed(0x16), typed(0x1A)},
         "abcd",
         1,
         3},
    };
    HWND plain = make("edit", "", ES_AUTOHSCROLL | WS_BORDER, 10, 10, 200, 22);
    // Both edits use the one clipboard, which lets the plain edit fill it for a case that runs in
    // the password field.
    HWND secret = make("edit", "", kPasswordEdit, 10, 40, 200, 22);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND e = c.password ? secret : plain;
        // What the clipboard held before: a copy that is refused leaves it so.
        SetWindowText(plain, "X");
        SendMessage(plain, EM_SETSEL, 0, MAKELPARAM(0, 1));
        // Ctrl+C puts "X" on the clipboard. The password case ends with a paste, so "secretX"
        // shows that none of its four copies and cuts replaced the "X". The last case pastes it
        // over "bc", giving "aXd", before undoing.
        post(plain, WM_CHAR, 0x03, 1);
        // Must follow the copy above: for most cases e is the plain edit itself, which still holds
        // the "X".
        SetWindowText(e, c.start);
        SendMessage(e, EM_SETSEL, 0, MAKELPARAM(c.sel_from, c.sel_to));
        for (const Stroke& s : c.strokes) {
            hold(s.modifiers);
            // The message is dispatched inside post(), while the modifiers are still down. Were
            // hold(0) called first, the edit would find no Shift or Ctrl held and take Ctrl+Left
            // for a plain Left.
            post(e, s.msg, s.code, 1);
            hold(0);
        }
        EXPECT_EQ(text_of(e), c.text);
        EXPECT_EQ(LOWORD(selection(e)), c.lo);
        EXPECT_EQ(HIWORD(selection(e)), c.hi);
    }
}

// Pasted text is cut to the limit, with EN_MAXTEXT; of several lines only the first is taken.
TEST_F(EditTest, PasteKeepsToTheLimitAndToOneLine) {
    HWND e = make("edit", "", ES_AUTOHSCROLL | WS_BORDER, 10, 10, 200, 22, 205);
    SetWindowText(e, "abcdefgh");
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    // Copies all eight characters while no limit is set; the limit comes later, so it is the paste
    // that has to cut them.
    post(e, WM_CHAR, 0x03, 1);
    SetWindowText(e, "xy");
    SendMessage(e, EM_LIMITTEXT, 5, 0);
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(2, 2));
    // Setting the text twice has notified the parent too; those entries must not mix with the
    // paste's.
    parent_log().clear();
    post(e, WM_CHAR, 0x16, 1);
    // "xy" leaves room for 5 - 2 = 3 characters, so "abc" goes in and "defgh" is dropped.
    EXPECT_EQ(text_of(e), "xyabc");
    // Part of the text went in, so the change is reported first and EN_MAXTEXT follows it, unlike
    // a refused character, which brings EN_MAXTEXT alone.
    EXPECT_NOTIFICATIONS(command(e, 205, EN_UPDATE), command(e, 205, EN_CHANGE),
                         command(e, 205, EN_MAXTEXT));
}

TEST_F(EditTest, ShiftExtendsTheSelection) {
    HWND e = make("edit", "abcdef", ES_AUTOHSCROLL, 10, 10, 200, 22);
    SetFocus(e);
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(3, 3));
    tav::display::Event shift;
    shift.kind = tav::display::EventKind::KeyDown;
    shift.vk = VK_SHIFT;
    shift.modifiers = tav::display::kShift;
    // Shift is not released again in this test, so both the Left keys and End extend the
    // selection.
    tav::user::deliver_input(shift);
    pump();
    post(e, WM_KEYDOWN, VK_LEFT, 1);
    post(e, WM_KEYDOWN, VK_LEFT, 1);
    // The end where the selection began stays at 3 while the caret goes to 2 and then 1.
    EXPECT_EQ(selection(e), MAKELONG(1, 3));
    post(e, WM_KEYDOWN, VK_END, 1);
    // End carries the caret from 1 to 6 across the fixed end at 3, so the selection turns over to
    // 3..6 and does not grow to 1..6.
    EXPECT_EQ(selection(e), MAKELONG(3, 6));
    type(e, "x");
    EXPECT_EQ(text_of(e), "abcx");
}

TEST_F(EditTest, SetSelectionCases) {
    HWND e = make("edit", "abcdef", ES_AUTOHSCROLL, 10, 10, 200, 22);
    struct Case {
        WORD from, to;
        LRESULT want;
    };
    // The order of the rows matters: the last one expects the caret where the third left it.
    // Setting 4 to 1 selects 1..4 with the caret at 1, and the start of -1 then shrinks the
    // selection to 1..1.
    const Case cases[] = {
        {0, 0xFFFF, MAKELONG(0, 6)},  // all
        {2, 40, MAKELONG(2, 6)},      // an end past the text
        {4, 1, MAKELONG(1, 4)},       // given backwards
        {0xFFFF, 0, MAKELONG(1, 1)},  // a start of -1: the selection shrinks to the caret
    };
    for (const Case& c : cases) {
        SendMessage(e, EM_SETSEL, 0, MAKELPARAM(c.from, c.to));
        EXPECT_EQ(selection(e), c.want) << c.from << ", " << c.to;
    }
}

TEST_F(EditTest, FocusNotifications) {
    HWND a = make("edit", "", ES_AUTOHSCROLL, 10, 10, 100, 22, 1);
    HWND b = make("edit", "", ES_AUTOHSCROLL, 10, 40, 100, 22, 2);
    SetFocus(a);
    EXPECT_NOTIFICATIONS(command(a, 1, EN_SETFOCUS));
    parent_log().clear();
    SetFocus(b);
    // The edit that loses the focus reports before the one that gains it.
    EXPECT_NOTIFICATIONS(command(a, 1, EN_KILLFOCUS), command(b, 2, EN_SETFOCUS));
}

TEST_F(EditTest, ClickFocusesAndPutsTheCaretAtTheClickedCharacter) {
    HWND e = make("edit", "abcdef", ES_AUTOHSCROLL | WS_BORDER, 10, 10, 200, 22, 3);
    // One pixel past the width of "abc" is where 'd' begins, so the caret belongs between the two,
    // at 3. Measuring with the control's own font keeps the test free of fixed character widths.
    click(e, text_width(e, "abc") + 1, 10);
    EXPECT_EQ(GetFocus(), e);
    EXPECT_EQ(selection(e), MAKELONG(3, 3));
    // Moving the caret by a click is not a change of the text, so the focus is all the parent
    // hears of.
    EXPECT_NOTIFICATIONS(command(e, 3, EN_SETFOCUS));
    click(e, 0, 10);
    EXPECT_EQ(selection(e), MAKELONG(0, 0));
    // Far to the right of the six characters: the caret stops after the last one.
    click(e, 190, 10);
    EXPECT_EQ(selection(e), MAKELONG(6, 6));
    EXPECT_EQ(tav::user::capture_window(), 0);
}

TEST_F(EditTest, DragSelects) {
    HWND e = make("edit", "abcdef", ES_AUTOHSCROLL, 10, 10, 200, 22);
    press(e, 0, 10);
    // The press captures the mouse, so the selection can go on following the pointer until the
    // button is released.
    EXPECT_EQ(tav::user::capture_window(), e);
    drag(e, text_width(e, "ab") + 1, 10);
    // The second move measures from the press again, not from the first move: the selection is
    // 0..6, not 2..6.
    drag(e, 195, 10);
    release(e, 195, 10);
    EXPECT_EQ(selection(e), MAKELONG(0, 6));
    EXPECT_EQ(tav::user::capture_window(), 0);
}

TEST_F(EditTest, DisabledEditTakesNoInput) {
    HWND e = make("edit", "abc", ES_AUTOHSCROLL | WS_DISABLED, 10, 10, 100, 22);
    type(e, "x");
    post(e, WM_KEYDOWN, VK_DELETE, 1);
    // VK_BACK has the same value as '\b', so it serves as the character here. All three inputs are
    // posted directly to the window, so it is not the lack of focus that keeps them out.
    post(e, WM_CHAR, VK_BACK, 1);
    EXPECT_EQ(text_of(e), "abc");
    EXPECT_NOTIFICATIONS();
}

TEST_F(EditTest, CaseStyles) {
    HWND upper = make("edit", "", ES_AUTOHSCROLL | ES_UPPERCASE, 10, 10, 100, 22, 1);
    HWND lower = make("edit", "", ES_AUTOHSCROLL | ES_LOWERCASE, 10, 40, 100, 22, 2);
    // In the ANSI character set 0xE9 and 0xC9 are the small and the capital form of one accented
    // letter, so the styles must convert more than a to z. The last letter of each string is
    // already in the wanted case and must stay.
    type(upper, "a\xE9Z");
    type(lower, "A\xC9z");
    EXPECT_EQ(text_of(upper), "A\xC9Z");
    EXPECT_EQ(text_of(lower), "a\xE9z");
}

TEST_F(EditTest, WithoutAutoScrollTypingStopsAtTheRightEdge) {
    HWND fixed = make("edit", "", WS_BORDER, 10, 10, 40, 22, 1);
    HWND scrolling = make("edit", "", ES_AUTOHSCROLL | WS_BORDER, 10, 40, 40, 22, 2);
    const std::string many(30, 'W');
    type(fixed, many);
    type(scrolling, many);
    std::string kept = text_of(fixed);
    EXPECT_LT(kept.size(), many.size());
    // 38 is the width of 40 less a border of one pixel on each side.
    EXPECT_LE(text_width(fixed, kept.c_str()), 38);
    EXPECT_EQ(text_of(scrolling), many);
    int refused = 0;
    // The log covers both edits. The count can match the characters missing from the first one
    // just if the scrolling edit sent no EN_MAXTEXT at all.
    for (const ParentMessage& m : parent_log())
        if (m.msg == WM_COMMAND && HIWORD(m.lp) == EN_MAXTEXT) ++refused;
    EXPECT_EQ(refused, static_cast<int>(many.size() - kept.size()));
}

// ---- What is drawn ----

// True when the two windows' client areas hold the same pixels.
bool same_pixels(HWND a, HWND b) { return pixels(a) == pixels(b); }

TEST_F(EditTest, PasswordEditShowsOnlyPasswordCharacters) {
    HWND password = make("edit", "", kPasswordEdit, 10, 10, 120, 22, 1);
    HWND stars = make("edit", "******", ES_AUTOHSCROLL | WS_BORDER, 10, 40, 120, 22, 2);
    HWND plain = make("edit", "secret", ES_AUTOHSCROLL | WS_BORDER, 10, 70, 120, 22, 3);
    // Without a font both edits would be blank and the comparisons below would prove nothing, so
    // the test stops here.
    if (same_pixels(stars, plain)) TAVELO_CANNOT_RUN("text output draws nothing here (no font)");
    type(password, "secret");
    pump();
    // Six stars typed as ordinary text are the model. The characters were posted without giving
    // the field the focus, so no caret makes the pictures differ.
    EXPECT_TRUE(same_pixels(password, stars)) << "the password shows other than stars";
    EXPECT_EQ(text_of(password), "secret");

    SendMessage(password, EM_SETPASSWORDCHAR, '#', 0);
    SetWindowText(stars, "######");
    pump();
    EXPECT_TRUE(same_pixels(password, stars));
    // A password character of zero turns the hiding off; the stored text was "secret" throughout,
    // so the picture must now equal that of the plain edit.
    SendMessage(password, EM_SETPASSWORDCHAR, 0, 0);
    pump();
    EXPECT_TRUE(same_pixels(password, plain)) << "no password character shows the text";
}

// Black matches drawn letters as well as the caret, so a search for the caret needs an edit
// without text.
bool has_pixel(HWND h, uint32_t colour) {
    for (uint32_t p : pixels(h))
        if (p == colour) return true;
    return false;
}

TEST_F(EditTest, CaretAndSelectionShowOnlyWithTheFocus) {
    HWND e = make("edit", "", ES_AUTOHSCROLL | WS_BORDER, 10, 10, 120, 22);
    EXPECT_FALSE(has_pixel(e, kBlack)) << "an empty edit without the focus is all white";
    SetFocus(e);
    pump();
    // The caret: one black column, a line high, near the left edge.
    int columns = 0;
    // Looks along one row near the middle of the client area, which is 120 less two border pixels
    // wide. A caret crosses this row once, so the count of black pixels is its width.
    for (int x = 0; x < 120 - 2; ++x)
        if (pixel(e, x, 11) == kBlack) {
            ++columns;
            EXPECT_LE(x, 3);
        }
    EXPECT_EQ(columns, 1);
    SetWindowText(e, "abc");
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    pump();
    EXPECT_TRUE(has_pixel(e, kHighlight));
    // Just the focus is taken away and no message alters the selection, so the highlight must go
    // because of the focus alone.
    SetFocus(0);
    pump();
    EXPECT_FALSE(has_pixel(e, kHighlight)) << "the selection shows without the focus";
}

TEST_F(EditTest, ScrolledTextComesBackWithHome) {
    const std::string text = "abcdefghijklmnopqrstuvwxyz";
    HWND typed = make("edit", "", ES_AUTOHSCROLL | WS_BORDER, 10, 10, 60, 22, 1);
    HWND fresh = make("edit", text.c_str(), ES_AUTOHSCROLL | WS_BORDER, 10, 40, 60, 22, 2);
    // The first edit is still empty here, so equal pictures mean that text leaves no mark and the
    // test could show nothing.
    if (same_pixels(typed, fresh)) TAVELO_CANNOT_RUN("text output draws nothing here (no font)");
    type(typed, text);
    pump();
    // Typing keeps the caret in view and so scrolls the start of the text out; the edit created
    // with the same text still shows its start.
    EXPECT_FALSE(same_pixels(typed, fresh)) << "the end of a long text is not in view";
    // Home puts the caret at 0, and the view has to scroll back with it until both edits look
    // alike.
    post(typed, WM_KEYDOWN, VK_HOME, 1);
    pump();
    EXPECT_TRUE(same_pixels(typed, fresh));
}

}  // namespace
}  // namespace tav::testing
