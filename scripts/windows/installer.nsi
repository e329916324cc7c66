; Per-user installer of 세미르: no administrator rights, the program folder under the user's local
; programs folder (%LOCALAPPDATA%\Programs\세미르, where the program can replace itself when it
; updates), a Start-menu entry, the .semir case-file association and an uninstaller listed under the
; user's installed programs.
; makensis -INPUTCHARSET UTF8 -DVERSION=<version> -DSTAGE=<portable folder> -DOUTFILE=<setup.exe>
;          [-DSIGN_SCRIPT=<scripts/windows/sign.sh>]

; A 64-bit installer for the 64-bit program (it also runs under a Wine without 32-bit support).
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define PRODUCT "세미르"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Semir"
; Case files (.semir) open in the program; registered for this user only.
!define CASE_CLASS "Semir.Case"
!define CLASSES_KEY "Software\Classes"

; The uninstaller is written by makensis into a temporary file and packed into the installer; it is
; signed there (!uninstfinalize, NSIS 3.08 and later), before the installer is put together and
; signed in turn (!finalize). A failed signature fails the build.
!ifdef SIGN_SCRIPT
  !uninstfinalize 'bash "${SIGN_SCRIPT}" "%1"' = 0
  !finalize 'bash "${SIGN_SCRIPT}" "%1"' = 0
!endif

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

!include "MUI2.nsh"
!define MUI_FINISHPAGE_RUN "$INSTDIR\${PRODUCT}.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Korean"

Section "Install"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${PRODUCT}.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PRODUCT}.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegStr HKCU "${CLASSES_KEY}\.semir" "" "${CASE_CLASS}"
  WriteRegStr HKCU "${CLASSES_KEY}\${CASE_CLASS}" "" "세미르 물가변동 사례"
  WriteRegStr HKCU "${CLASSES_KEY}\${CASE_CLASS}\DefaultIcon" "" '"$INSTDIR\${PRODUCT}.exe",0'
  WriteRegStr HKCU "${CLASSES_KEY}\${CASE_CLASS}\shell\open\command" "" '"$INSTDIR\${PRODUCT}.exe" "%1"'
  ; Explorer shows the new association without a new sign-in.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  ; Only what the installer put there (and what an update leaves beside the program); the user's
  ; settings live elsewhere (%LOCALAPPDATA%\세미르) and stay.
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\translations"
  RMDir /r "$INSTDIR\examples"
  Delete "$INSTDIR\*.exe"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\_update_apply.bat"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; The suffix is left alone if another program has taken it since.
  ReadRegStr $0 HKCU "${CLASSES_KEY}\.semir" ""
  StrCmp $0 "${CASE_CLASS}" 0 +2
    DeleteRegKey HKCU "${CLASSES_KEY}\.semir"
  DeleteRegKey HKCU "${CLASSES_KEY}\${CASE_CLASS}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
