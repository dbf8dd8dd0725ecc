@echo off
rem shared.cmd: what set-channels.cmd, change-channels.cmd, go-back-previous.cmd and go-back-original.cmd
rem share. Each of them calls it first; started on its own, it only sets the names below and ends. It changes
rem nothing but a trial folder in its own folder, which it removes at once.
rem
rem   shared.cmd                     sets the names below
rem   shared.cmd folder SCRIPT       also ends with 1, after the verdict of SCRIPT that says why, where it may
rem                                  not run from its folder: not the tunereg folder, or one it may not change
rem   shared.cmd missing FILE        the verdict for a file of the ZIP that the folder does not hold
rem The verdicts start with what the script calling it set as %unchanged%, such as "No channel was changed".
rem
rem It sets:
rem   wait       "yes" where the window was opened for the script alone (cmd.exe /c), as Explorer opens one:
rem              that window closes when the script ends, so the script waits for a key first
rem   home       the tunereg folder in the Program Files of Windows' own kind, where the scripts run
rem   where      "home" where the scripts are in that folder, by its long or its short (8.3) name, in any
rem              letter case, as Windows compares names; "zip" inside a ZIP that Explorer shows; else empty
rem   rights     "yes" where the scripts may change their folder, which in Program Files only administrators
rem              may: a trial folder, removed at once, shows it
rem   one, two   the registry views: on 64-bit Windows -64 and -32, with their flags for reg (one_flag,
rem              two_flag) and their names (one_view, two_view); on 32-bit Windows one view, and two is empty
rem   key        the TV tuner's key, which the scripts change
rem   and the exit statuses of tunelist and tunereg by name, for the lines that test them, highest first.

set "key=HKLM\SOFTWARE\Microsoft\TV System Services\TVAutoTune\TS972-1"

rem tunelist's exit statuses, as "tunelist.exe /?" gives them: 1 the answer was N, a view does not hold the
rem list or something changes; 2 a failure; 3 to 8 a plan refused, and 7 also no answer, which the scripts
rem take as they take a failure; 9 a command line not understood; 10 another tuning space; 11 and 12 a plan
rem that can be read in more than one way.
set "tunelist_different=1"
set "tunelist_failed=2"
set "tunelist_refused=3"
set "tunelist_usage=9"
set "tunelist_other_space=10"
set "tunelist_table=11"
rem tunereg's: 1 where the list reached 499 channels, the most it sets, which is no failure; 2 a failure.
set "tunereg_failed=2"

set "wait="
set "started=%cmdcmdline%"
if defined started set "started=%started:"=%"
if defined started if /i not "%started: /c =%"=="%started%" set "wait=yes"

rem In a 32-bit cmd.exe on 64-bit Windows, ProgramFiles names Program Files (x86), and ProgramW6432 the other.
set "home=%ProgramFiles%\tunereg"
if defined ProgramW6432 set "home=%ProgramW6432%\tunereg"
for %%f in ("%home%") do set "home_short=%%~sf"
set "shared_here=%~dp0"
set "shared_here=%shared_here:~0,-1%"
set "where="
if /i "%shared_here%"=="%home%" set "where=home"
if /i "%~sdp0"=="%home_short%\" set "where=home"
if not defined where if /i "%shared_here:~-4%"==".zip" set "where=zip"

set "rights="
if not "%where%"=="home" goto views
if exist "%shared_here%\trial-rights\" rd "%shared_here%\trial-rights"
md "%shared_here%\trial-rights"
if not exist "%shared_here%\trial-rights\" goto views
rd "%shared_here%\trial-rights"
if not exist "%shared_here%\trial-rights\" set "rights=yes"

rem 64-bit Windows has two registry views, 32-bit Windows one.
:views
set "one=-64"
set "one_flag=/reg:64"
set "one_view=64-bit view"
set "two=-32"
set "two_flag=/reg:32"
set "two_view=32-bit view"
if /i not "%PROCESSOR_ARCHITECTURE%"=="x86" goto asked
if defined PROCESSOR_ARCHITEW6432 goto asked
set "one="
set "one_flag="
set "one_view=registry"
set "two="

rem What the script asked for besides the names.
:asked
if /i "%~1"=="folder" goto folder
if /i "%~1"=="missing" goto missing
exit /b 0

rem Whether the script may run from its folder: the tunereg folder, whose copies it keeps, which it may
rem change (the trial folder above showed it).
:folder
if "%where%"=="zip" goto in_zip
if not "%where%"=="home" goto elsewhere
if not defined rights goto no_rights
exit /b 0

:in_zip
echo.
echo %unchanged%: %~2 was started inside the ZIP, from "%shared_here%".
echo Open the ZIP, choose Extract All, unpack it into "%home%", and start it there.
exit /b 1

:elsewhere
echo.
echo %unchanged%: %~2 runs only from "%home%", and this one is in "%shared_here%".
echo Unpack the ZIP into "%home%", which keeps the copies of the key, and start it there.
exit /b 1

:no_rights
echo.
echo %unchanged%: the script may not change the tunereg folder, "%shared_here%".
echo Run it as administrator: right-click %~2 and choose "Run as administrator".
exit /b 1

:missing
echo.
echo %unchanged%: the tunereg folder, "%shared_here%", has no %~2, a file of the ZIP.
echo Unpack the ZIP into it again. (An antivirus program may have taken a file away.)
exit /b 1
