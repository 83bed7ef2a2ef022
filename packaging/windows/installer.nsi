; The Windows installer of the HAVENTIDE Editor: the portable folder, installed for the current
; user alone (no administrator rights) into %LOCALAPPDATA%\Programs, with a Start-menu entry,
; .gam saves opening in the editor, and optionally the folder of haventide-cli on the user's
; PATH. scripts/windows-package.sh builds it with
;   makensis -DVERSION=1.2 -DCOPYRIGHT=LINE -DICON=ICO -DINSTALL_LIST=FILES \
;     -DUNINSTALL_LIST=REMOVALS -DOUTFILE=SETUP.exe installer.nsi
; where LINE is the copyright line of LICENSE, ICO the programs' icon, FILES holds for each
; folder of the portable folder, in sorted order, a SetOutPath line and a File line for each of
; its files (so that the installer is the same bytes whatever order the file system lists
; them in), and REMOVALS a Delete line for each of its files and an RMDir line for each of its
; subfolders, deepest first, so that the uninstaller removes what was installed and nothing
; the user put beside it.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include LogicLib.nsh
!include WordFunc.nsh
!include FileFunc.nsh
!include WinMessages.nsh
!include Integration.nsh

!define NAME "HAVENTIDE Editor"
!define EXE "haventide-editor.exe"
!define PROGID "HaventideEditor.Save"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\HaventideEditor"

Name "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${NAME}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
Icon "${ICON}"
UninstallIcon "${ICON}"
VIProductVersion "${VERSION}.0.0" ; VERSION is MAJOR.MINOR
VIAddVersionKey ProductName "${NAME}"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey FileDescription "${NAME} ${VERSION} Setup"
VIAddVersionKey LegalCopyright "${COPYRIGHT}"

Page components
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The user's PATH into $0, and $1 "whole" when it can be changed: it is missing (then $0 is
; empty) or was read whole. A PATH longer than NSIS's strings reads as an error, like a missing
; one; it is told apart by its name among the values, and then left as it is, never cut short.
!macro ReadUserPath
  StrCpy $1 "whole"
  ClearErrors
  ReadRegStr $0 HKCU "Environment" "Path"
  ${If} ${Errors}
    StrCpy $2 0
    ${Do}
      EnumRegValue $3 HKCU "Environment" $2
      ${IfThen} $3 == "Path" ${|} StrCpy $1 "unreadable" ${|}
      IntOp $2 $2 + 1
    ${LoopUntil} $3 == ""
  ${EndIf}
!macroend

; Writes $0 as the user's PATH (deleting it when empty) and tells running programs.
!macro WriteUserPath
  ${If} $0 == ""
    DeleteRegValue HKCU "Environment" "Path"
  ${Else}
    WriteRegExpandStr HKCU "Environment" "Path" "$0"
  ${EndIf}
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
!macroend

Section "!${NAME}" SecProgram
  SectionIn RO
  !include "${INSTALL_LIST}"
  SetOutPath "$INSTDIR" ; the Start-menu entry starts the editor in its folder
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\${EXE}"

  ; A .gam file is a HAVENTIDE save and opens in the editor; it shows the editor's icon, as the
  ; uninstall entry does.
  WriteRegStr HKCU "Software\Classes\.gam" "" "${PROGID}"
  WriteRegStr HKCU "Software\Classes\${PROGID}" "" "HAVENTIDE save"
  WriteRegStr HKCU "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\${EXE},0"
  WriteRegStr HKCU "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\${EXE}" "%1"'
  ${NotifyShell_AssocChanged}

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The HAVENTIDE Editor developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "haventide-cli on the PATH" SecPath
  !insertmacro ReadUserPath
  StrLen $2 "$0;$INSTDIR" ; at most NSIS_MAX_STRLEN - 1: a longer one is cut short
  IntOp $3 ${NSIS_MAX_STRLEN} - 1
  ${If} $1 != "whole"
  ${OrIf} $2 >= $3
    DetailPrint "PATH is too long to change here: add $INSTDIR to it by hand"
  ${Else}
    ${WordAdd} "$0" ";" "+$INSTDIR" $0 ; added once, at the end
    !insertmacro WriteUserPath
  ${EndIf}
SectionEnd

Section "Uninstall"
  !include "${UNINSTALL_LIST}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${NAME}.lnk"

  ; .gam is left alone if another program has taken it since.
  ReadRegStr $0 HKCU "Software\Classes\.gam" ""
  ${If} $0 == "${PROGID}"
    DeleteRegKey HKCU "Software\Classes\.gam"
  ${EndIf}
  DeleteRegKey HKCU "Software\Classes\${PROGID}"
  ${NotifyShell_AssocChanged}

  ; Only the installed folder leaves the PATH; the rest of it stays as it is.
  !insertmacro ReadUserPath
  ${If} $1 == "whole"
    ${WordAdd} "$0" ";" "-$INSTDIR" $2
    ${If} $2 != $0
      StrCpy $0 $2
      !insertmacro WriteUserPath
    ${EndIf}
  ${EndIf}

  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
