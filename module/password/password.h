// Password protection: the fixed encoding of passwords, the dialog that sets or changes the
// password, and the prompt that guards the close of the saver.
#ifndef TAVELO_PASSWORD_H
#define TAVELO_PASSWORD_H

#include "winapi.h"

#define PASSWORD_MAX 20
#define PASSWORD_BUFFER (PASSWORD_MAX + 1)

extern char StoredPassword[PASSWORD_BUFFER];

void EncodePassword(LPSTR lpText);
void EncodeStep(WORD operand, BYTE* target);
// True for a byte that no mixing step may produce.
BOOL IsExcludedPasswordByte(BYTE value);

int16_t RunChangePasswordDialog(void);
int16_t VerifyPassword(void);

BOOL CALLBACK DLGSETPASSWORDPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK DLGGETPASSWORDPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

#endif
