// The fixed scramble that a password goes through before it is stored or compared. Changing any
// constant or step here makes every stored password unmatched, so none of it may change.
#include "password/password.h"

// The operand of the last step at the first position of each pass. With its high bit set it
// moves the letters and digits of a typed password into the upper half of the character set,
// where no step is refused, so that the neighbour steps after it take effect as well.
#define PASSWORD_MIX_BYTE 0xA5

char StoredPassword[PASSWORD_BUFFER];

// Bytes that must never stand in a profile value: the control characters (the zero byte among
// them, which would end the text early), the space, which the profile trims, the characters with
// a meaning in profile syntax ("[", "]", "=", ";"), the quote characters that some readers strip,
// and DEL.
BOOL IsExcludedPasswordByte(BYTE value) {
    if (value < 0x20 || value == 0x7F) return TRUE;
    switch (value) {
        case ' ':
        case '[':
        case ']':
        case '=':
        case ';':
        case '"':
        case '\'': return TRUE;
    }
    return FALSE;
}

void EncodeStep(WORD operand, BYTE* target) {
    BYTE candidate = (BYTE)(*target ^ (BYTE)(operand & 0xFF));
    if (!IsExcludedPasswordByte(candidate)) *target = candidate;
}

static void ForwardPass(BYTE* text, int n) {
    for (int i = 0; i < n; i++) {
        BYTE b = text[i];
        EncodeStep((WORD)n, &b);
        if (i == 0) {
            EncodeStep(PASSWORD_MIX_BYTE, &b);
        } else {
            EncodeStep((WORD)i, &b);
            EncodeStep(text[i - 1], &b);
        }
        text[i] = b;
    }
}

static void BackwardPass(BYTE* text, int n) {
    for (int i = n - 1; i >= 0; i--) {
        BYTE b = text[i];
        EncodeStep((WORD)n, &b);
        if (i == n - 1) {
            EncodeStep(PASSWORD_MIX_BYTE, &b);
        } else {
            EncodeStep((WORD)i, &b);
            EncodeStep(text[i + 1], &b);
        }
        text[i] = b;
    }
}

void EncodePassword(LPSTR lpText) {
    char work[PASSWORD_BUFFER];
    int n;

    lstrcpyn(work, lpText, PASSWORD_BUFFER);
    n = lstrlen(work);
    if (n <= 1) return;
    AnsiUpper(work);
    ForwardPass((BYTE*)work, n);
    BackwardPass((BYTE*)work, n);
    lstrcpy(lpText, work);
}
