@echo off
rem The per-user autostart entry of the device service, as the installer writes it:
rem   VesperaControlAutostart.cmd           adds it (the service in this folder starts at sign-in)
rem   VesperaControlAutostart.cmd /remove   removes it
setlocal
set "KEY=HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
if /I "%~1"=="/remove" (
  reg delete "%KEY%" /v "VESPERA CONTROL HID" /f >nul
  exit /b
)
reg add "%KEY%" /v "VESPERA CONTROL HID" /t REG_SZ /d "\"%~dp0VesperaControl HID.exe\"" /f >nul
exit /b %ERRORLEVEL%
