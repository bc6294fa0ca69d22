/* Resource ids of the screen saver: the controls of its three dialogs and its strings.
   Plain #defines, read by the C++ sources and by the resource script alike. The dialogs
   themselves are named by text (DLG_SCRNSAVECONFIGURE and the others); such a name must not be
   #defined here, or it would turn into a numeric resource id. Some ids are shared between
   dialogs, each dialog having its own set of controls. */
#ifndef TAVELO_RESOURCE_H
#define TAVELO_RESOURCE_H

/* DLG_SCRNSAVECONFIGURE, the configuration dialog. */
#define ID_SETPASSWORD 201
#define ID_PWPROTECTED 202
#define ID_SPEEDBAR 203

/* DLG_CHANGEPASSWORD, the change-password dialog. */
#define ID_OLDPASSWORDLABEL 200
#define ID_OLDPASSWORD 201
#define ID_NEWPASSWORD 202
#define ID_RETYPEPASSWORD 203
#define ID_PASSWORDHELP 204

/* DLG_ENTERPASSWORD, the password prompt. */
#define ID_PASSWORD 201

/* Strings: the saver's name as the Desktop control panel lists it. */
#define IDS_DESCRIPTION 1

#endif /* TAVELO_RESOURCE_H */
