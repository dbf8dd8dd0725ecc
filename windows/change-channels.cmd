@echo off
rem change-channels.cmd: changes one channel, or a few, of the channels that the key holds. It writes the
rem plan that the key holds into key-mhz.txt in the tunereg folder, opens it in Notepad, and once Notepad is
rem closed, sets it with set-channels.cmd, which shows the channels and asks before it changes anything. It
rem runs only from the folder tunereg in Program Files. Start it with "Run as administrator": Notepad, started
rem from it, may then save the plan in that folder.
rem
rem   change-channels.cmd                  opens the plan, then asks before it sets it
rem   change-channels.cmd /y               sets the plan without asking, once Notepad is closed
rem
rem What it does, in order; the first step that fails stops it, and nothing after that step runs:
rem   1. It makes sure that it can do the whole run: that it runs from the tunereg folder, that it may
rem      change that folder, which needs administrator rights, and that the folder's files are there.
rem   2. tunelist writes the plan that the key holds into key-mhz.txt, channel 1 on line 1, in MHz. Where
rem      the views differ, or the key holds no whole plan, it writes nothing, and says why: a key-mhz.txt
rem      of an earlier run stays as it was, and so does every other plan.
rem   3. Notepad shows key-mhz.txt. Change the lines, save, and close Notepad.
rem   4. set-channels.cmd sets key-mhz.txt, as it sets any plan, but shows only the channels that change
rem      from what the key holds, such as "channel 3: 77.25 -> 77.5 MHz", before it asks "Set these N
rem      channels? (Y/N)"; it keeps copies of the key and checks the channels. Once they are set, it says
rem      where mhz.txt, which set-channels.cmd sets when started on its own, holds other channels. Its
rem      verdict and its exit status are this script's.
rem
rem Exit status: those of set-channels.cmd; 1 where no channel was changed before it ran.
rem
rem Windows' own programs are run by their full path, so that no other program of the same name runs.
setlocal
set "unchanged=No channel was changed"
set "here=%~dp0"
set "here=%here:~0,-1%"
set "notepad=%SystemRoot%\System32\notepad.exe"
set "plan=%here%\key-mhz.txt"
set "status=1"

rem What the scripts share, in shared.cmd beside this one: whether to wait for a key at the end, the tunereg
rem folder and whether this script is in it, whether it may change it, and tunelist's exit statuses.
if not exist "%here%\shared.cmd" goto no_shared
call "%here%\shared.cmd"

rem The command line: nothing, or /y.
set "yes="
:argument
if "%~1"=="" goto arguments_read
if /i not "%~1"=="/y" goto usage
set "yes=/y"
shift
goto argument
:arguments_read

rem 1. Whether the whole run can be done.
echo Checking that the channels can be changed ...
call "%here%\shared.cmd" folder "%~nx0"
if errorlevel 1 goto end
set "missing=tunelist.exe"
if not exist "%here%\%missing%" goto incomplete
set "missing=set-channels.cmd"
if not exist "%here%\%missing%" goto incomplete
if not exist "%notepad%" goto no_notepad

rem 2. The plan that the key holds. tunelist replaces key-mhz.txt only once it holds the whole plan.
echo Writing the channels that the key holds into "%plan%" ...
"%here%\tunelist.exe" /export "%plan%"
if errorlevel %tunelist_failed% goto not_written
if errorlevel %tunelist_different% goto no_plan_held
if not exist "%plan%" goto not_written

rem 3. Notepad, until it is closed.
echo.
echo Notepad shows the plan now: the frequency of channel 1 in MHz on line 1, and so on. Change the lines
echo that you want, save the file (Ctrl+S), and close Notepad. Then this script shows the channels and asks.
start "" /wait "%notepad%" "%plan%"
if errorlevel 1 goto not_opened
if not exist "%plan%" goto not_saved

rem 4. Set the plan as set-channels.cmd sets any plan.
call "%here%\set-channels.cmd" "%plan%" /changes %yes%
set "status=%errorlevel%"
exit /b %status%

:usage
echo.
echo No channel was changed: change-channels.cmd takes nothing on its command line but /y, which sets the
echo changed plan without asking.
goto end

:no_shared
echo.
echo No channel was changed: the folder "%here%" has no shared.cmd, a file of the ZIP.
echo Unpack the ZIP into "C:\Program Files\tunereg" again, and start the script there.
goto end




:incomplete
call "%here%\shared.cmd" missing "%missing%"
if errorlevel 1 goto end
goto end

:no_notepad
echo.
echo No channel was changed: this Windows has no "%notepad%" to change the plan in.
goto end

:not_written
echo.
echo No channel was changed: tunelist could not read the key or write "%plan%". The lines above say why.
goto end

:no_plan_held
echo.
echo No channel was changed: the key holds no plan that can be changed: the line above says why.
echo Set your whole plan with set-channels.cmd, as the guide's "Setting your channels" shows.
goto end

:not_opened
echo.
echo No channel was changed: Notepad could not be started.
goto end

:not_saved
echo.
echo No channel was changed: "%plan%" is not there after Notepad closed.
goto end

:end
if defined wait pause
exit /b %status%
