; The suite's installer: per user, no administrator rights. The build (installer/package.py)
; passes VERSION, OUTFILE, ICON, WIZARD_BITMAP, HEADER_BITMAP, FILES, UNFILES and SIZE_KB.
;   setup.exe [/S] [/NOSTART] [/D=folder]
; /S installs silently; /NOSTART leaves the service stopped at the end.
;   Uninstall.exe [/S]   (silently, the user's settings and macros are kept)

Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WinMessages.nsh"

!define PRODUCT "VESPERA CONTROL"
!define PUBLISHER "KALDOREX"
!define APPS_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VesperaControl"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "VESPERA CONTROL HID"
!define DATA_FOLDER "$APPDATA\KALDOREX\VESPERA CONTROL 2.2"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
!define SETUP_MUTEX "KALDOREX_VesperaControl_Setup"
; How long each program has to end after its window was asked to close, in tenths of a second.
!define END_WAIT_TENTHS 100

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${APPS_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails hide
ShowUninstDetails hide

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}.0"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD_BITMAP}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${WIZARD_BITMAP}"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${HEADER_BITMAP}"
!define MUI_HEADERIMAGE_UNBITMAP "${HEADER_BITMAP}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!define MUI_FINISHPAGE_RUN "$INSTDIR\VesperaControl.exe"
!define MUI_FINISHPAGE_RUN_TEXT "$(OpenProgram)"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "French"
!insertmacro MUI_LANGUAGE "German"

LangString OpenProgram ${LANG_ENGLISH} "Open ${PRODUCT} now"
LangString OpenProgram ${LANG_FRENCH} "Ouvrir ${PRODUCT} maintenant"
LangString OpenProgram ${LANG_GERMAN} "${PRODUCT} jetzt öffnen"
LangString WelcomeText ${LANG_ENGLISH} "Setup will install ${PRODUCT} ${VERSION}, the configuration suite of your QV914 mouse, for your user account: no administrator rights are needed.$\r$\n$\r$\nIf ${PRODUCT} is running, setup closes it and starts it again afterwards. Your profiles and macros are kept.$\r$\n$\r$\nClick Next to continue."
LangString WelcomeText ${LANG_FRENCH} "L'installation va installer ${PRODUCT} ${VERSION}, la suite de configuration de votre souris QV914, pour votre compte : aucun droit d'administrateur n'est nécessaire.$\r$\n$\r$\nSi ${PRODUCT} est ouvert, l'installation le ferme puis le relance. Vos profils et macros sont conservés.$\r$\n$\r$\nCliquez sur Suivant pour continuer."
LangString WelcomeText ${LANG_GERMAN} "Setup installiert ${PRODUCT} ${VERSION}, die Konfigurationssoftware Ihrer QV914-Maus, für Ihr Benutzerkonto: Administratorrechte sind nicht nötig.$\r$\n$\r$\nLäuft ${PRODUCT}, beendet Setup es und startet es danach wieder. Ihre Profile und Makros bleiben erhalten.$\r$\n$\r$\nKlicken Sie auf Weiter, um fortzufahren."
LangString AlreadyRunning ${LANG_ENGLISH} "The ${PRODUCT} setup is already running."
LangString AlreadyRunning ${LANG_FRENCH} "L'installation de ${PRODUCT} est déjà en cours."
LangString AlreadyRunning ${LANG_GERMAN} "Das Setup von ${PRODUCT} läuft bereits."
LangString StillRunning ${LANG_ENGLISH} "${PRODUCT} did not close. Save your work in it (a macro being recorded, for example), close it and choose Retry, or Cancel to leave everything as it is."
LangString StillRunning ${LANG_FRENCH} "${PRODUCT} ne s'est pas fermé. Terminez votre travail (par exemple une macro en cours d'enregistrement), fermez-le et choisissez Réessayer, ou Annuler pour tout laisser tel quel."
LangString StillRunning ${LANG_GERMAN} "${PRODUCT} wurde nicht beendet. Schließen Sie Ihre Arbeit darin ab (zum Beispiel ein laufendes Makro), beenden Sie es und wählen Sie Wiederholen, oder Abbrechen, um alles unverändert zu lassen."
LangString CannotWrite ${LANG_ENGLISH} "Setup cannot write to the folder $INSTDIR. Choose a folder you can write to."
LangString CannotWrite ${LANG_FRENCH} "L'installation ne peut pas écrire dans le dossier $INSTDIR. Choisissez un dossier accessible en écriture."
LangString CannotWrite ${LANG_GERMAN} "Setup kann nicht in den Ordner $INSTDIR schreiben. Wählen Sie einen beschreibbaren Ordner."
LangString RemoveData ${LANG_ENGLISH} "Also remove your ${PRODUCT} settings, profiles and macros?"
LangString RemoveData ${LANG_FRENCH} "Supprimer aussi vos réglages, profils et macros ${PRODUCT} ?"
LangString RemoveData ${LANG_GERMAN} "Auch Ihre Einstellungen, Profile und Makros von ${PRODUCT} entfernen?"

; Asks the window titled $0 to close and waits until the program's mutex $1 is gone, that
; is until the program has ended. Pushes 1 when it has ended (or never ran), 0 otherwise.
!macro END_PROGRAM_FUNCTION prefix
Function ${prefix}EndProgram
  Push $2
  Push $3
  FindWindow $2 "" $0
  ${If} $2 <> 0
    SendMessage $2 ${WM_CLOSE} 0 0 /TIMEOUT=2000
  ${EndIf}
  StrCpy $3 0
  ${Do}
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w r1) p .r2'
    ${If} $2 P= 0
      ${Break}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r2)'
    ${If} $3 >= ${END_WAIT_TENTHS}
      ${Break}
    ${EndIf}
    Sleep 100
    IntOp $3 $3 + 1
  ${Loop}
  ${If} $2 P= 0
    StrCpy $2 1
  ${Else}
    StrCpy $2 0
  ${EndIf}
  Pop $3
  Exch $2
FunctionEnd

; Ends the configuration program, the tray program and the service, in that order, by
; their windows: never a kill. When one stays, the user may retry; otherwise (and in
; silent mode) nothing has been touched and setup ends with exit code 3.
Function ${prefix}EndPrograms
  ${Do}
    StrCpy $0 "KALDOREX | VESPERA CONTROL 2.2|"
    StrCpy $1 "KALDOREX_configure"
    Call ${prefix}EndProgram
    Pop $4
    ${If} $4 = 1
      StrCpy $0 "KALDOREX_TrayIcon"
      StrCpy $1 "KALDOREX_Trayicon"
      Call ${prefix}EndProgram
      Pop $4
    ${EndIf}
    ${If} $4 = 1
      StrCpy $0 "KALDOREX_Hid"
      StrCpy $1 "KALDOREX_Hid_MUTEX"
      Call ${prefix}EndProgram
      Pop $4
    ${EndIf}
    ${If} $4 = 1
      ${Break}
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(StillRunning)" /SD IDCANCEL IDRETRY retry
    SetErrorLevel 3
    Quit
    retry:
  ${Loop}
FunctionEnd

; One setup or uninstaller at a time: a second one says so and ends with exit code 5.
Function ${prefix}OnlyOneSetup
  System::Call 'kernel32::CreateMutexW(p 0, i 1, w "${SETUP_MUTEX}") p .r0 ?e'
  Pop $1
  ${If} $1 = 183
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(AlreadyRunning)" /SD IDOK
    SetErrorLevel 5
    Quit
  ${EndIf}
FunctionEnd
!macroend
!insertmacro END_PROGRAM_FUNCTION ""
!insertmacro END_PROGRAM_FUNCTION "un."

Function .onInit
  Call OnlyOneSetup
FunctionEnd

Function un.onInit
  Call un.OnlyOneSetup
FunctionEnd

; Before anything is ended or replaced: the folder must take a file, or setup ends with
; exit code 4 and a message.
Function CheckFolderWritable
  ClearErrors
  CreateDirectory "$INSTDIR"
  FileOpen $0 "$INSTDIR\setup-write-check.tmp" w
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "$(CannotWrite)" /SD IDOK
    SetErrorLevel 4
    Quit
  ${EndIf}
  FileClose $0
  Delete "$INSTDIR\setup-write-check.tmp"
FunctionEnd

Section "Install"
  SetShellVarContext current
  Call CheckFolderWritable
  Call EndPrograms
  SetOverwrite on
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  SetOutPath "$INSTDIR"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\VesperaControl.exe" "" "$INSTDIR\VesperaControl.exe" 0
  WriteRegStr HKCU "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\VesperaControl HID.exe"'

  WriteRegStr HKCU "${APPS_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${APPS_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${APPS_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${APPS_KEY}" "DisplayIcon" "$INSTDIR\VesperaControl.exe,0"
  WriteRegStr HKCU "${APPS_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${APPS_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${APPS_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${APPS_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKCU "${APPS_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${APPS_KEY}" "NoRepair" 1

  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/NOSTART" $1
  ${If} ${Errors}
    Exec '"$INSTDIR\VesperaControl HID.exe"'
  ${EndIf}
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Call un.EndPrograms
  Delete "${SHORTCUT}"
  DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  DeleteRegKey HKCU "${APPS_KEY}"
  !include "${UNFILES}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"

  MessageBox MB_YESNO|MB_ICONQUESTION "$(RemoveData)" /SD IDNO IDNO keep_data
  RMDir /r "${DATA_FOLDER}"
  RMDir "$APPDATA\KALDOREX"
  keep_data:
SectionEnd
