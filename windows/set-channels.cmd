@echo off
rem set-channels.cmd: sets the channels of the TV tuner from a channel plan in MHz, in each registry view
rem that this Windows has, after showing them and keeping copies of the key as it was. It runs only from the
rem folder tunereg in Program Files, which keeps the copies. Start it with "Run as administrator".
rem
rem   set-channels.cmd                     the plan mhz.txt in the tunereg folder
rem   set-channels.cmd PLAN                the plan in the file PLAN: a name without a folder is in the
rem                                        current folder, as for every Windows command
rem   set-channels.cmd PLAN /column N      the frequencies in column N of a table (-N counts from the
rem                                        end of each row)
rem   set-channels.cmd /hex LIST           a list of one's own: each frequency in hertz, eight hexadecimal
rem                                        digits a line
rem   /y, anywhere on the command line     sets the channels without asking first
rem
rem What it does, in order; the first step that fails stops it, and nothing after that step runs:
rem   1. It makes sure that it can do the whole run: that it runs from the tunereg folder, that it may
rem      change that folder, which needs administrator rights, and that the plan and the folder's files are
rem      there.
rem   2. tunelist converts the plan into list.txt, and tunereg converts that into autotune.reg. A plan that
rem      tunelist refuses, and a file that sets no channel, stop it here. Where the plan is a table and no
rem      column is given, tunelist names the columns that give a list: where there are several, it asks
rem      "Which column holds your channels? (3/4/N)", and any answer but one of them stops it here; with /y
rem      it takes none, and stops.
rem   3. It shows the channels, and asks "Set these N channels? (Y/N)". Any answer but Y stops it here.
rem   4. It makes the key, empty, where there is none, and copies it in each view: original-64.reg and
rem      original-32.reg only the first time, previous-64.reg and previous-32.reg each time (on 32-bit
rem      Windows, original.reg and previous.reg). Each copy is written under a name that starts with new-,
rem      tunelist checks that it is a whole copy of the key, and it gets its name only once every copy is
rem      whole; the previous copies are replaced only where every one of them can be.
rem   5. In each view it removes the channels 1 to 499 and imports autotune.reg.
rem   6. tunelist checks that each view holds exactly the list, and names the other tuning spaces that hold
rem      channel values or a TV program's fine-tuning.
rem go-back-previous.cmd and go-back-original.cmd put the copies back.
rem
rem Exit status: 0 the channels are set and checked; 1 no channel was changed; 2 a view was changed but not
rem set: go-back-previous.cmd puts both views back; 3 the channels were imported, but the check found a
rem difference; 4 the channels are set and checked, but a TV program keeps its fine-tuning under another
rem tuning space, and does not read them until it uses TS972-1.
rem
rem Windows' own programs are run by their full path, so that no other program of the same name runs.
setlocal
set "here=%~dp0"
set "here=%here:~0,-1%"
set "key=HKLM\SOFTWARE\Microsoft\TV System Services\TVAutoTune\TS972-1"
set "reg=%SystemRoot%\System32\reg.exe"
set "find=%SystemRoot%\System32\find.exe"
set "status=1"

rem What the scripts share, in shared.cmd beside this one: whether to wait for a key at the end, the tunereg
rem folder and whether this script is in it, whether it may change it, the registry views, and tunelist's
rem exit statuses by name.
if not exist "%here%\shared.cmd" goto no_shared
call "%here%\shared.cmd"

rem The command line: the plan, or /hex and a list of one's own, /column N, and /y.
:arguments
set "plan="
set "list=%here%\list.txt"
set "own="
set "column="
set "yes="
set "taken="
set "taken_of="
:argument
if "%~1"=="" goto arguments_read
if /i "%~1"=="/y" goto yes_argument
if /i "%~1"=="/column" goto column_argument
if /i "%~1"=="/hex" goto hex_argument
if defined plan goto usage
set "plan=%~f1"
shift
goto argument
:yes_argument
set "yes=yes"
shift
goto argument
:column_argument
if "%~2"=="" goto usage
set "column=%~2"
shift
shift
goto argument
:hex_argument
if defined plan goto usage
if "%~2"=="" goto usage
set "plan=%~f2"
set "own=yes"
shift
shift
goto argument
:arguments_read
if not defined plan set "plan=%here%\mhz.txt"
if defined own if defined column goto usage
if defined own set "list=%plan%"

rem 1. Whether the whole run can be done: from the tunereg folder, whose copies it keeps, which it may change
rem (shared.cmd tried), with the folder's files and the plan there.
echo Checking that the channels can be set ...
if "%where%"=="zip" goto in_zip
if not "%where%"=="home" goto elsewhere
if not defined rights goto no_rights
set "missing=tunelist.exe"
if not exist "%here%\%missing%" goto incomplete
set "missing=tunereg.exe"
if not exist "%here%\%missing%" goto incomplete
set "missing=make-key.reg"
if not exist "%here%\%missing%" goto incomplete
set "missing=remove-channels-1-to-499.reg"
if not exist "%here%\%missing%" goto incomplete
if not exist "%plan%" goto no_plan

rem 2. Convert. The files of an earlier run go first, so that only what this run makes can be imported. A
rem plan that is a table, where no column is given, has tunelist name its columns that give a list, and the
rem script asks which holds the user's channels.
echo Converting "%plan%" ...
if defined own goto remove_file
if exist "%here%\list.txt" del "%here%\list.txt"
if exist "%here%\list.txt" goto not_removed
:remove_file
if exist "%here%\autotune.reg" del "%here%\autotune.reg"
if exist "%here%\autotune.reg" goto not_removed
if defined own goto make_file
if defined column goto convert_column
"%here%\tunelist.exe" < "%plan%" > "%here%\list.txt"
goto converted
:convert_column
"%here%\tunelist.exe" /column "%column%" < "%plan%" > "%here%\list.txt"
:converted
if errorlevel %tunelist_table% goto table
if errorlevel %tunelist_usage% goto bad_column
if errorlevel %tunelist_refused% goto refused
if errorlevel %tunelist_different% goto plan_not_converted
if not exist "%here%\list.txt" goto not_written
:make_file
rem tunereg ends with 1 for a list of 499 channels, the most it sets: that is no failure.
"%here%\tunereg.exe" < "%list%" > "%here%\autotune.reg"
if errorlevel 2 goto not_converted
if not exist "%here%\autotune.reg" goto not_written
"%find%" "=dword:" "%here%\autotune.reg" > nul
if errorlevel 1 goto sets_nothing

rem 3. Show the channels, and ask before anything changes. Their count is the name of the last value of
rem autotune.reg, whose lines tunereg writes as "12"=dword:...
echo.
if defined taken echo Your plan is a table, and its %taken% holds these channels:
"%here%\tunelist.exe" /show < "%list%"
if errorlevel %tunelist_failed% goto not_shown
set "count="
for /f "usebackq tokens=1 delims==" %%n in ("%here%\autotune.reg") do set "count=%%~n"
set "channels=%count% channels"
if "%count%"=="1" set "channels=1 channel"
if defined yes goto copies
set "answer="
set /p "answer=Set these %channels%? (Y/N) "
if not defined answer goto not_asked
set "answer=%answer:"=%"
if /i not "%answer%"=="y" goto not_asked

rem 4. Keep the copies of each view, then give them their names.
:copies
echo Keeping copies of the key ...
call :copy "%one%" "%one_flag%"
if errorlevel 1 goto not_copied
if defined two call :copy "%two%" "%two_flag%"
if errorlevel 1 goto not_copied
call :name_original "%one%"
if errorlevel 1 goto not_copied
if defined two call :name_original "%two%"
if errorlevel 1 goto not_copied
rem A previous copy is replaced only where every one can be: each is moved aside first, and where one cannot
rem be, such as a copy that another program holds open, the one moved aside goes back.
call :aside "%one%"
if errorlevel 1 goto not_copied
if defined two call :aside "%two%"
if errorlevel 1 goto put_back_aside
call :replace "%one%"
if errorlevel 1 goto not_copied
if defined two call :replace "%two%"
if errorlevel 1 goto not_copied
if exist "%here%\old-previous%one%.reg" del "%here%\old-previous%one%.reg"
if defined two if exist "%here%\old-previous%two%.reg" del "%here%\old-previous%two%.reg"

rem 5. Set the channels in each view. From here on a view changes.
echo Setting the channels ...
set "changed=%one_view%"
call :import "%one_flag%"
if errorlevel 1 goto changed
if not defined two goto check
set "changed=%two_view%"
call :import "%two_flag%"
if errorlevel 1 goto changed

rem 6. Check each view against the list, and whether a TV program keeps its fine-tuning elsewhere; then name
rem the other tuning spaces that hold channel values, where a TV program may have tuned.
:check
echo Checking ...
"%here%\tunelist.exe" /check < "%list%"
if errorlevel %tunelist_other_space% goto other_space
if errorlevel %tunelist_different% goto differs

echo.
if defined two echo Set and checked: both registry views hold the channels of %taken_of%"%plan%".
if not defined two echo Set and checked: the registry holds the channels of %taken_of%"%plan%".
echo Start your TV program again, and run its channel scan if it has one.
set "status=0"
"%here%\tunelist.exe" /spaces > nul
if not errorlevel %tunelist_other_space% goto end
echo Note: another tuning space holds channel values, where a TV program may have tuned:
"%here%\tunelist.exe" /spaces
echo A TV program reads the channels set here only where it uses TS972-1, tuning space 972 on cable.
goto end

rem A table, where no column was given: the columns that give a list, one a line in columns.txt, and the
rem question which holds the user's channels, unless there is one only. /y asks nothing, so it takes none.
:table
if exist "%here%\list.txt" del "%here%\list.txt"
if exist "%here%\columns.txt" del "%here%\columns.txt"
if exist "%here%\columns.txt" goto not_removed
"%here%\tunelist.exe" /columns < "%plan%" > "%here%\columns.txt"
if errorlevel %tunelist_different% goto plan_not_converted
if not exist "%here%\columns.txt" goto not_written
set "choices="
set "column="
for /f "usebackq" %%c in ("%here%\columns.txt") do call :add_choice %%c
if errorlevel 1 goto plan_not_converted
if not defined column goto plan_not_converted
if defined yes goto table_with_y
if "%choices%"=="%column%" goto column_chosen
echo.
set "answer="
set /p "answer=Which column holds your channels? (%choices%/N) "
if not defined answer goto not_a_column
set "answer=%answer:"=%"
set "column="
for /f "usebackq" %%c in ("%here%\columns.txt") do if "%%c"=="%answer%" set "column=%%c"
if not defined column goto not_a_column
:column_chosen
del "%here%\columns.txt"
if exist "%here%\columns.txt" goto not_removed
set "taken=column %column%"
set "taken_of=column %column% of "
"%here%\tunelist.exe" /column "%column%" < "%plan%" > "%here%\list.txt"
if errorlevel %tunelist_refused% goto refused
if errorlevel %tunelist_different% goto plan_not_converted
if not exist "%here%\list.txt" goto not_written
goto make_file

:usage
echo.
echo No channel was changed: the command line is not understood. Use one of these:
echo   set-channels.cmd
echo   set-channels.cmd PLAN
echo   set-channels.cmd PLAN /column N
echo   set-channels.cmd /hex LIST
echo where PLAN is a plan in MHz, N a column of 1 to 99, and LIST a list of one's own in hexadecimal hertz;
echo /y, anywhere, sets the channels without asking first.
goto end

:bad_column
if exist "%here%\list.txt" del "%here%\list.txt"
goto usage

:elsewhere
echo.
echo No channel was changed: set-channels.cmd runs only from "%home%", and this one is in "%here%".
echo Unpack the ZIP into "%home%", which keeps the copies of the key, and start it there.
goto end

:in_zip
echo.
echo No channel was changed: set-channels.cmd was started inside the ZIP, from "%here%".
echo Open the ZIP, choose Extract All, unpack it into "%home%", and start it there.
goto end

:no_rights
echo.
echo No channel was changed: the script may not change the tunereg folder, "%here%".
echo Run it as administrator: right-click set-channels.cmd and choose "Run as administrator".
goto end

:incomplete
echo.
echo No channel was changed: the tunereg folder, "%here%", has no %missing%, a file of the ZIP.
echo Unpack the ZIP into it again. (An antivirus program may have taken a file away.)
goto end

:no_shared
echo.
echo No channel was changed: the folder "%here%" has no shared.cmd, a file of the ZIP.
echo Unpack the ZIP into "C:\Program Files\tunereg" again, and start the script there.
goto end

:no_plan
echo.
echo No channel was changed: there is no file "%plan%".
echo Write your plan, or name it on the command line.
goto end

:not_removed
echo.
echo No channel was changed: list.txt, autotune.reg or columns.txt of an earlier run cannot be removed from
echo "%here%". Close any program that has it open, and run the script again.
goto end

:refused
if exist "%here%\list.txt" del "%here%\list.txt"
echo.
echo No channel was changed: tunelist refuses the plan "%plan%".
echo The lines above name each line that it refuses, why, and how to mend it. Mend the plan and run the script again.
goto end

:plan_not_converted
if exist "%here%\list.txt" del "%here%\list.txt"
echo.
echo No channel was changed: tunelist could not read the plan or write list.txt. The lines above say why.
goto end

:not_written
echo.
echo No channel was changed: list.txt, autotune.reg or columns.txt cannot be written in "%here%".
goto end

:not_converted
if exist "%here%\autotune.reg" del "%here%\autotune.reg"
echo.
echo No channel was changed: tunereg cannot convert "%list%". The lines above say why.
goto end

:sets_nothing
if exist "%here%\autotune.reg" del "%here%\autotune.reg"
echo.
echo No channel was changed: "%list%" sets no channel: its first line is empty.
goto end

:not_shown
echo.
echo No channel was changed: tunelist could not show the channels of "%list%". The lines above say why.
goto end

:not_asked
echo.
echo.
echo No channel was changed: the answer was not Y.
echo Run the script again, and answer Y to set these channels.
goto end

:not_a_column
if exist "%here%\columns.txt" del "%here%\columns.txt"
echo.
echo.
echo No channel was changed: the answer was none of the columns %choices%.
echo Run the script again, and answer with the number of the column that holds your channels.
goto end

:table_with_y
if exist "%here%\columns.txt" del "%here%\columns.txt"
echo.
echo No channel was changed: the plan is a table, and /y asks nothing, so the script takes no column of it.
echo Name the column of your channels, one of %choices%, on the command line, such as:
echo   "%~f0" "%plan%" /column %column% /y
goto end

:put_back_aside
if exist "%here%\old-previous%one%.reg" ren "%here%\old-previous%one%.reg" "previous%one%.reg"

:not_copied
if exist "%here%\new-original%one%.reg" del "%here%\new-original%one%.reg"
if exist "%here%\new-previous%one%.reg" del "%here%\new-previous%one%.reg"
if defined two if exist "%here%\new-original%two%.reg" del "%here%\new-original%two%.reg"
if defined two if exist "%here%\new-previous%two%.reg" del "%here%\new-previous%two%.reg"
echo.
echo No channel was changed: a copy of the key could not be made, checked or named. The lines above say why.
echo Mend that, such as a full disk or a copy that another program holds open, and run the script again.
goto end

:changed
echo.
echo The %changed% was changed, but not set: reg could not import a file. The lines above say why.
echo Run go-back-previous.cmd to put each view back as it was before this run.
set "status=2"
goto end

:differs
echo.
echo The channels were imported, but the check above finds that a view does not hold them exactly.
echo Run go-back-previous.cmd to put each view back as it was before this run, or run this script again.
set "status=3"
goto end

:other_space
echo.
echo Set and checked under TS972-1, but a TV program keeps its fine-tuning under another tuning space:
"%here%\tunelist.exe" /spaces
echo A TV program reads the channels set here only where it uses TS972-1, tuning space 972 on cable. So:
echo   1. In your TV program, set the country to Israel and the input to cable.
echo   2. Let it scan for channels.
echo   3. Check again, in a cmd.exe window opened with "Run as administrator":
echo        "%here%\tunelist.exe" /check ^< "%list%"
set "status=4"
goto end

:end
if defined wait pause
exit /b %status%

rem Adds a column that gives a list to the choices of the question, such as 3/4, and takes the first.
:add_choice
if not defined column set "column=%~1"
if defined choices set "choices=%choices%/%~1"
if not defined choices set "choices=%~1"
exit /b 0

rem Makes the key in a view where there is none, so that there is always a key to copy, then copies it under
rem the new- names, and has tunelist check that each copy is whole: new-original only where there is no
rem original copy yet, new-previous each time.
:copy
rem A run that was stopped while a previous copy was moved aside left it as old-previous: it goes back first.
if exist "%here%\old-previous%~1.reg" if not exist "%here%\previous%~1.reg" ren "%here%\old-previous%~1.reg" "previous%~1.reg"
if exist "%here%\old-previous%~1.reg" if not exist "%here%\previous%~1.reg" exit /b 1
if exist "%here%\old-previous%~1.reg" del "%here%\old-previous%~1.reg"
if exist "%here%\old-previous%~1.reg" exit /b 1
"%reg%" import "%here%\make-key.reg" %~2
if errorlevel 1 exit /b 1
if exist "%here%\new-original%~1.reg" del "%here%\new-original%~1.reg"
if exist "%here%\new-original%~1.reg" exit /b 1
if exist "%here%\new-previous%~1.reg" del "%here%\new-previous%~1.reg"
if exist "%here%\new-previous%~1.reg" exit /b 1
if exist "%here%\original%~1.reg" goto copy_previous
"%reg%" export "%key%" "%here%\new-original%~1.reg" /y %~2
if errorlevel 1 exit /b 1
if not exist "%here%\new-original%~1.reg" exit /b 1
"%here%\tunelist.exe" /copy < "%here%\new-original%~1.reg"
if errorlevel 1 exit /b 1
:copy_previous
"%reg%" export "%key%" "%here%\new-previous%~1.reg" /y %~2
if errorlevel 1 exit /b 1
if not exist "%here%\new-previous%~1.reg" exit /b 1
"%here%\tunelist.exe" /copy < "%here%\new-previous%~1.reg"
if errorlevel 1 exit /b 1
exit /b 0

rem Gives a view's new original copy its name, where there is no original copy: that one is never replaced.
:name_original
if not exist "%here%\original%~1.reg" ren "%here%\new-original%~1.reg" "original%~1.reg"
if not exist "%here%\original%~1.reg" exit /b 1
exit /b 0

rem Moves a view's previous copy aside, as old-previous, until the new one has its name.
:aside
if not exist "%here%\previous%~1.reg" exit /b 0
ren "%here%\previous%~1.reg" "old-previous%~1.reg"
if exist "%here%\previous%~1.reg" exit /b 1
exit /b 0

rem Gives a view's new previous copy its name.
:replace
ren "%here%\new-previous%~1.reg" "previous%~1.reg"
if not exist "%here%\previous%~1.reg" exit /b 1
if exist "%here%\new-previous%~1.reg" exit /b 1
exit /b 0

rem Removes the channels 1 to 499 of a view, and only those, then sets the channels of the list.
:import
"%reg%" import "%here%\remove-channels-1-to-499.reg" %~1
if errorlevel 1 exit /b 1
"%reg%" import "%here%\autotune.reg" %~1
if errorlevel 1 exit /b 1
exit /b 0
