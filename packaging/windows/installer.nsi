; The Windows installer of the converters: the two window programs,
; regconv and the license in one folder under Program Files, Start-menu
; shortcuts for the two windows, the two offered under "Open with" for their
; source files, and an uninstaller listed among the system's programs. Built
; with makensis (64-bit Unicode stub); the build's "installer" target runs it:
;   makensis -DVERSION=<version> -DPROGRAMS=<folder with the three .exe and LICENSE.txt>
;            -DICONS=<packaging/icons> -DOUTFILE=<setup .exe> installer.nsi
; /S installs or uninstalls silently.
Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
; The installed files get the time they are installed: storing the build's
; file times would make every build of the same programs a different setup
; program.
SetDateSave off

!include "MUI2.nsh"

!define PRODUCT "Konwertery kas"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KonwerteryKas"
!define PLU_NAME "Konwerter bazy PLU ORVA-R4 → ORVA-R7"
!define CTX_NAME "Konwerter sekcji Dorin-K61 → Dorin-K63"
!define PLU_SHORTCUT "${PLU_NAME}.lnk"
!define CTX_SHORTCUT "${CTX_NAME}.lnk"
!define CLASSES "Software\Classes"
; SHChangeNotify: file associations changed, so Explorer reads them again.
!define SHCNE_ASSOCCHANGED 0x08000000

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
; Program Files and the list of programs belong to the whole machine.
RequestExecutionLevel admin
BrandingText "${PRODUCT} ${VERSION}"

!define MUI_ICON "${ICONS}\plu_converter.ico"
!define MUI_UNICON "${ICONS}\plu_converter.ico"
; The license is shown, not agreed to: the MIT license asks nothing of those
; who only use the programs.
!define MUI_LICENSEPAGE_TEXT_TOP "Programy są udostępniane na licencji MIT."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Tekst licencji zostanie zainstalowany razem z programami jako LICENSE.txt."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${PROGRAMS}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Polish"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_POLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_POLISH} "FileDescription" "Instalator: ${PRODUCT}"
VIAddVersionKey /LANG=${LANG_POLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_POLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_POLISH} "LegalCopyright" "© 2026 Register converters developers. Licencja MIT (plik LICENSE.txt)."

; Offers a program under "Open with" for files of one type, without making it
; the type's default program: the type's own default value is left as it is.
!macro OfferForType PROGRAM NAME TYPE
  WriteRegStr HKLM "${CLASSES}\Applications\${PROGRAM}" "FriendlyAppName" "${NAME}"
  WriteRegStr HKLM "${CLASSES}\Applications\${PROGRAM}\shell\open\command" "" '"$INSTDIR\${PROGRAM}" "%1"'
  WriteRegStr HKLM "${CLASSES}\Applications\${PROGRAM}\SupportedTypes" "${TYPE}" ""
  WriteRegStr HKLM "${CLASSES}\${TYPE}\OpenWithList\${PROGRAM}" "" ""
!macroend

; Takes back what OfferForType wrote; the type's keys go only when nothing
; of another program is left in them.
!macro WithdrawFromType PROGRAM TYPE
  DeleteRegKey HKLM "${CLASSES}\Applications\${PROGRAM}"
  DeleteRegKey HKLM "${CLASSES}\${TYPE}\OpenWithList\${PROGRAM}"
  DeleteRegKey /ifempty HKLM "${CLASSES}\${TYPE}\OpenWithList"
  DeleteRegKey /ifempty HKLM "${CLASSES}\${TYPE}"
!macroend

Section
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${PROGRAMS}\plu_converter.exe"
  File "${PROGRAMS}\ctx_converter.exe"
  File "${PROGRAMS}\regconv.exe"
  File "${PROGRAMS}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PLU_SHORTCUT}" "$INSTDIR\plu_converter.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${CTX_SHORTCUT}" "$INSTDIR\ctx_converter.exe"

  !insertmacro OfferForType plu_converter.exe "${PLU_NAME}" .000
  !insertmacro OfferForType ctx_converter.exe "${CTX_NAME}" .ctx
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Register converters developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\plu_converter.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes exactly what the installer put there; a folder the user has put
; files of their own into stays with those files.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${PRODUCT}\${PLU_SHORTCUT}"
  Delete "$SMPROGRAMS\${PRODUCT}\${CTX_SHORTCUT}"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  Delete "$INSTDIR\plu_converter.exe"
  Delete "$INSTDIR\ctx_converter.exe"
  Delete "$INSTDIR\regconv.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  !insertmacro WithdrawFromType plu_converter.exe .000
  !insertmacro WithdrawFromType ctx_converter.exe .ctx
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
