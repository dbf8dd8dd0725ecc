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
rem   set-channels.cmd PLAN /pictures      the picture carriers of the channels whose centres, edges or
rem                                        sound carriers the plan gives, or whose names it gives;
rem                                        /pictures ccir takes them from the channel plan named
rem   set-channels.cmd PLAN /as-written    the frequencies as written, whatever they are of a channel
rem                                        (/column N may come before /pictures or /as-written)
rem   set-channels.cmd /hex LIST           a list of one's own: each frequency in hertz, eight hexadecimal
rem                                        digits a line
rem   /y, anywhere on the command line     sets the channels without asking first
rem   /changes, anywhere                   shows only the channels that differ from what the key holds,
rem                                        as change-channels.cmd has it do
rem
rem What it does, in order; the first step that fails stops it, and nothing after that step runs:
rem   1. It makes sure that it can do the whole run: that it runs from the tunereg folder, that it may
rem      change that folder, which needs administrator rights, and that the plan and the folder's files are
rem      there.
rem   2. tunelist converts the plan into list.txt, and tunereg converts that into autotune.reg. A plan that
rem      tunelist refuses, and a file that sets no channel, stop it here. Where no way is given and tunelist
rem      can read the plan in more than one way, such as a table's columns, or the picture carriers of the
rem      centres that a plan gives, it names the ways (in ways.txt) with what each holds, and the script
rem      asks "Which of these are your channels? (1/2/N)"; where there is one way only, it takes it. With
rem      /y it takes none, and stops.
rem   3. It shows the channels, and asks "Set these N channels? (Y/N)". Y, yes, and the Hebrew keyboard's
rem      answers go on; N stops it here; any other answer asks again, three times in all.
rem   4. In each view it copies the key: original-64.reg and original-32.reg only the first time,
rem      previous-64.reg and previous-32.reg each time (on 32-bit Windows, original.reg and previous.reg).
rem      Where a view holds no key, its copies are copies of no key (no-key.reg, from the ZIP), which going
rem      back to removes the key, and it makes the key, empty, so that the channels can be set. Each copy
rem      is written under a name that starts with new-, tunelist checks that it is a whole copy of the
rem      key, and it gets its name only once every copy is whole; the previous copies are replaced only
rem      where every one of them can be.
rem   5. In each view it removes the channels 1 to 499 and imports autotune.reg.
rem   6. tunelist checks that each view holds exactly the list, and names the other tuning spaces that hold
rem      channel values or a TV program's fine-tuning.
rem go-back-previous.cmd and go-back-original.cmd put the copies back.
rem
rem reg's own words go into reg-said.txt, which the script shows only where reg fails.
rem
rem Exit status: 0 the channels are set and checked; 1 no channel was changed; 2 a view was changed but not
rem set: go-back-previous.cmd puts both views back; 3 the channels were imported, but the check found a
rem difference; 4 the channels are set and checked, but a TV program keeps its fine-tuning under another
rem tuning space, and does not read them until it uses TS972-1.
rem
rem Windows' own programs are run by their full path, so that no other program of the same name runs.
setlocal
set "unchanged=No channel was changed"
set "here=%~dp0"
set "here=%here:~0,-1%"
set "reg=%SystemRoot%\System32\reg.exe"
set "find=%SystemRoot%\System32\find.exe"
set "status=1"

rem What the scripts share, in shared.cmd beside this one: whether to wait for a key at the end, the tunereg
rem folder and whether this script is in it, whether it may change it, the registry views, the key, and the
rem programs' exit statuses by name.
if not exist "%here%\shared.cmd" goto no_shared
call "%here%\shared.cmd"

rem The command line: the plan, or /hex and a list of one's own, the way to take the plan (/column N,
rem /pictures with a channel plan's name or none, /as-written), /y and /changes. The way goes to tunelist as
rem it is, each word in quotes, and tunelist says where it does not understand it.
:arguments
set "plan="
set "list=%here%\list.txt"
set "own="
set "way="
set "yes="
set "changes="
set "chosen="
:argument
if "%~1"=="" goto arguments_read
if /i "%~1"=="/y" goto yes_argument
if /i "%~1"=="/changes" goto changes_argument
if /i "%~1"=="/column" goto column_argument
if /i "%~1"=="/pictures" goto pictures_argument
if /i "%~1"=="/as-written" goto way_argument
if /i "%~1"=="/hex" goto hex_argument
if defined plan goto usage
set "plan=%~f1"
shift
goto argument
:yes_argument
set "yes=yes"
shift
goto argument
:changes_argument
set "changes=yes"
shift
goto argument
:column_argument
if "%~2"=="" goto usage
set "way=%way% "%~1" "%~2""
shift
shift
goto argument
rem After /pictures, a word that is no option, where the plan is named already, names a channel plan.
:pictures_argument
set "way=%way% "%~1""
shift
if "%~1"=="" goto argument
set "next=%~1"
if "%next:~0,1%"=="/" goto argument
if not defined plan goto argument
set "way=%way% "%~1""
shift
goto argument
:way_argument
set "way=%way% "%~1""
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
if defined own if defined way goto usage
if defined own set "list=%plan%"

rem 1. Whether the whole run can be done: from the tunereg folder, whose copies it keeps, which it may change
rem (shared.cmd tried), with the folder's files and the plan there.
echo Checking that the channels can be set ...
call "%here%\shared.cmd" folder "%~nx0"
if errorlevel 1 goto end
set "missing=tunelist.exe"
if not exist "%here%\%missing%" goto incomplete
set "missing=tunereg.exe"
if not exist "%here%\%missing%" goto incomplete
set "missing=make-key.reg"
if not exist "%here%\%missing%" goto incomplete
set "missing=no-key.reg"
if not exist "%here%\%missing%" goto incomplete
set "missing=remove-channels-1-to-499.reg"
if not exist "%here%\%missing%" goto incomplete
if not exist "%plan%" goto no_plan

rem 2. Convert. The files of an earlier run go first, so that only what this run makes can be imported. Where
rem no way is given, tunelist first names the ways that it can read the plan in, if there are several.
echo Converting "%plan%" ...
if exist "%here%\reg-said.txt" del "%here%\reg-said.txt"
if exist "%here%\reg-said.txt" goto not_removed
if exist "%here%\ways.txt" del "%here%\ways.txt"
if exist "%here%\ways.txt" goto not_removed
if exist "%here%\way.txt" del "%here%\way.txt"
if exist "%here%\way.txt" goto not_removed
if defined own goto remove_file
if exist "%here%\list.txt" del "%here%\list.txt"
if exist "%here%\list.txt" goto not_removed
:remove_file
if exist "%here%\autotune.reg" del "%here%\autotune.reg"
if exist "%here%\autotune.reg" goto not_removed
if defined own goto make_file
if defined way goto convert
"%here%\tunelist.exe" /ways < "%plan%" > "%here%\ways.txt" 2> nul
if not errorlevel 1 goto ways
if not exist "%here%\ways.txt" goto not_written
del "%here%\ways.txt"
:convert
"%here%\tunelist.exe" %way% < "%plan%" > "%here%\list.txt"
if errorlevel %tunelist_table% goto refused
if errorlevel %tunelist_usage% goto bad_way
if errorlevel %tunelist_refused% goto refused
if errorlevel %tunelist_different% goto plan_not_converted
if not exist "%here%\list.txt" goto not_written
:make_file
"%here%\tunereg.exe" < "%list%" > "%here%\autotune.reg"
if errorlevel %tunereg_failed% goto not_converted
if not exist "%here%\autotune.reg" goto not_written
"%find%" "=dword:" "%here%\autotune.reg" > nul
if errorlevel 1 goto sets_nothing

rem 3. Show the channels, or with /changes only those that change, and ask before anything changes. Their
rem count is the name of the last value of autotune.reg, whose lines tunereg writes as "12"=dword:...
echo.
if defined chosen echo %chosen%
if defined changes goto show_changes
"%here%\tunelist.exe" /show < "%list%"
if errorlevel %tunelist_failed% goto not_shown
goto count
:show_changes
"%here%\tunelist.exe" /changes < "%list%"
if errorlevel %tunelist_failed% goto not_shown
if not errorlevel %tunelist_different% goto no_change
:count
set "count="
for /f "usebackq tokens=1 delims==" %%n in ("%here%\autotune.reg") do set "count=%%~n"
set "channels=%count% channels"
if "%count%"=="1" set "channels=1 channel"
if defined yes goto copies
"%here%\tunelist.exe" /ask "Set these %channels%?"
if errorlevel %tunelist_failed% goto not_answered
if errorlevel %tunelist_different% goto answered_no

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
if defined two echo Set and checked: both registry views hold the channels of "%plan%".
if not defined two echo Set and checked: the registry holds the channels of "%plan%".
echo Start your TV program again, and run its channel scan if it has one.
set "status=0"
rem After a change, whether mhz.txt, the plan that the script sets when started on its own, still holds
rem other channels than the key now holds: started so, it would undo the change without a word.
if not defined changes goto spaces
if /i "%plan%"=="%here%\mhz.txt" goto spaces
if not exist "%here%\mhz.txt" goto spaces
if exist "%here%\mhz-list.txt" del "%here%\mhz-list.txt"
if exist "%here%\mhz-list.txt" goto mhz_differs
"%here%\tunelist.exe" < "%here%\mhz.txt" > "%here%\mhz-list.txt" 2> nul
if errorlevel 1 goto mhz_differs
if not exist "%here%\mhz-list.txt" goto mhz_differs
"%here%\tunelist.exe" /changes < "%here%\mhz-list.txt" > nul 2> nul
if not errorlevel 1 goto mhz_same
:mhz_differs
echo Note: mhz.txt in the tunereg folder still holds other channels, and set-channels.cmd started on its own
echo sets mhz.txt: it would undo this change. To keep the change, copy key-mhz.txt over mhz.txt, as the
echo guide's "Changing one channel" says.
:mhz_same
if exist "%here%\mhz-list.txt" del "%here%\mhz-list.txt"
:spaces
"%here%\tunelist.exe" /spaces > nul
if not errorlevel %tunelist_other_space% goto end
echo Note: another tuning space holds channel values, where a TV program may have tuned:
"%here%\tunelist.exe" /spaces
echo A TV program reads the channels set here only where it uses TS972-1, tuning space 972 on cable.
goto end

rem The ways that tunelist can read the plan in, one a line in ways.txt: where there is one, it is taken;
rem else the script shows them, each with what it holds, and asks which holds the user's channels. /y asks
rem nothing, so it takes none.
:ways
if not exist "%here%\ways.txt" goto not_written
set "ways=0"
for /f "usebackq" %%w in ("%here%\ways.txt") do set /a "ways+=1"
if "%ways%"=="0" goto plan_not_converted
if defined yes goto ways_with_y
if "%ways%"=="1" goto one_way
echo.
echo tunelist can read your plan in these ways. An analog tuner tunes to the picture carrier of each
echo channel: take the way that gives the picture carriers of your channels.
"%here%\tunelist.exe" /ask "Which of these are your channels?" "%here%\ways.txt" > "%here%\way.txt"
if errorlevel %tunelist_failed% goto no_way_answered
if errorlevel %tunelist_different% goto no_way_chosen
if not exist "%here%\way.txt" goto not_written
for /f "usebackq delims=" %%w in ("%here%\way.txt") do set "way=%%w"
set "chosen=The channels of the way that you chose:"
goto way_taken
rem Each line of ways.txt holds the way's number, its options and what it holds, between tabs.
:one_way
for /f "usebackq tokens=2 delims=	" %%w in ("%here%\ways.txt") do set "way=%%w"
set "chosen=tunelist reads your plan in one way only, which gives these channels:"
:way_taken
del "%here%\ways.txt"
if exist "%here%\way.txt" del "%here%\way.txt"
goto convert

:usage
echo.
echo No channel was changed: the command line is not understood. Use one of these:
echo   set-channels.cmd
echo   set-channels.cmd PLAN
echo   set-channels.cmd PLAN /column N
echo   set-channels.cmd PLAN /pictures
echo   set-channels.cmd PLAN /as-written
echo   set-channels.cmd /hex LIST
echo where PLAN is a plan in MHz, N a column of 1 to 99, and LIST a list of one's own in hexadecimal hertz;
echo /column N may come before /pictures or /as-written; /y, anywhere, sets the channels without asking
echo first.
goto end

:bad_way
if exist "%here%\list.txt" del "%here%\list.txt"
goto usage




:incomplete
call "%here%\shared.cmd" missing "%missing%"
if errorlevel 1 goto end
goto end

:no_shared
echo.
echo No channel was changed: the folder "%here%" has no shared.cmd, a file of the ZIP.
echo Unpack the ZIP into "C:\Program Files\tunereg" again, and start the script there.
goto end

:no_plan
echo.
echo No channel was changed: there is no file "%plan%".
if /i "%plan%"=="%here%\mhz.txt" echo Save your plan as mhz.txt in Documents, then copy it into "%here%", as the guide's "Setting your channels" shows in its steps 2 and 3, and start the script again.
if /i not "%plan%"=="%here%\mhz.txt" echo Check the plan's name and folder on the command line.
goto end

:not_removed
echo.
echo No channel was changed: a file of an earlier run, such as list.txt or autotune.reg, cannot be removed from
echo "%here%". Close any program that has it open, and run the script again.
goto end

:refused
if exist "%here%\list.txt" del "%here%\list.txt"
echo.
echo No channel was changed: tunelist refuses the plan "%plan%".
echo The lines above name each line that it refuses, why, and how to mend it. Mend the plan and run the
echo script again: where they name a way to take it, such as /column 2, the script then asks which to take.
goto end

:plan_not_converted
if exist "%here%\list.txt" del "%here%\list.txt"
echo.
echo No channel was changed: tunelist could not read the plan or write list.txt. The lines above say why.
goto end

:not_written
echo.
echo No channel was changed: a file of the run, such as list.txt or autotune.reg, cannot be written in
echo "%here%". Mend that, such as a full disk, and run the script again.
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

:answered_no
echo.
echo No channel was changed: the answer was N.
echo Run the script again, and answer Y to set these channels.
goto end

:not_answered
echo.
echo No channel was changed: no answer was Y or N.
echo Run the script again, and answer Y to set these channels.
goto end

:no_change
echo.
echo No channel was changed: "%plan%" sets the channels that the key holds already.
goto end

:no_way_chosen
if exist "%here%\ways.txt" del "%here%\ways.txt"
if exist "%here%\way.txt" del "%here%\way.txt"
echo.
echo No channel was changed: the answer was N, none of the ways.
echo Where no way gives your channels, mend the plan as "Making your own list" in the guide shows.
goto end

:no_way_answered
if exist "%here%\ways.txt" del "%here%\ways.txt"
if exist "%here%\way.txt" del "%here%\way.txt"
echo.
echo No channel was changed: no answer was the number of one of the ways.
echo Run the script again, and answer with the number of the way that gives your channels.
goto end

:ways_with_y
set "way="
for /f "usebackq tokens=2 delims=	" %%w in ("%here%\ways.txt") do if not defined way set "way=%%w"
del "%here%\ways.txt"
echo.
echo No channel was changed: tunelist reads this plan only in a way that is named, and /y asks nothing, so
echo the script takes none. What tunelist says of it:
"%here%\tunelist.exe" < "%plan%" > nul
echo Name the way of your channels on the command line, such as:
echo   "%~f0" "%plan%" %way% /y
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
if exist "%here%\reg-said.txt" type "%here%\reg-said.txt"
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
if exist "%here%\reg-said.txt" del "%here%\reg-said.txt"
if defined wait pause
exit /b %status%

rem Copies the key of a view under the new- names, and has tunelist check that each copy is whole:
rem new-original only where there is no original copy yet, new-previous each time. Where the view holds no
rem key, each copy is the copy of no key; then the key is made, empty, so that the channels can be set.
:copy
rem A run that was stopped while a previous copy was moved aside left it as old-previous: it goes back first.
if exist "%here%\old-previous%~1.reg" if not exist "%here%\previous%~1.reg" ren "%here%\old-previous%~1.reg" "previous%~1.reg"
if exist "%here%\old-previous%~1.reg" if not exist "%here%\previous%~1.reg" exit /b 1
if exist "%here%\old-previous%~1.reg" del "%here%\old-previous%~1.reg"
if exist "%here%\old-previous%~1.reg" exit /b 1
set "held=yes"
"%here%\tunelist.exe" /key %~1
if errorlevel %tunelist_failed% exit /b 1
if errorlevel %tunelist_different% set "held="
"%reg%" import "%here%\make-key.reg" %~2 > "%here%\reg-said.txt" 2>&1
if errorlevel 1 goto keep_failed
if exist "%here%\new-original%~1.reg" del "%here%\new-original%~1.reg"
if exist "%here%\new-original%~1.reg" exit /b 1
if exist "%here%\new-previous%~1.reg" del "%here%\new-previous%~1.reg"
if exist "%here%\new-previous%~1.reg" exit /b 1
if exist "%here%\original%~1.reg" goto copy_previous
call :keep "new-original%~1.reg" "%~2"
if errorlevel 1 exit /b 1
:copy_previous
call :keep "new-previous%~1.reg" "%~2"
if errorlevel 1 exit /b 1
exit /b 0

rem Writes one copy: reg export's copy of the key, or where the view holds none, the copy of no key.
:keep
if not defined held goto keep_no_key
"%reg%" export "%key%" "%here%\%~1" /y %~2 > "%here%\reg-said.txt" 2>&1
if errorlevel 1 goto keep_failed
goto keep_check
:keep_no_key
copy /y "%here%\no-key.reg" "%here%\%~1" > nul
if errorlevel 1 exit /b 1
:keep_check
if not exist "%here%\%~1" exit /b 1
"%here%\tunelist.exe" /copy < "%here%\%~1"
if errorlevel 1 exit /b 1
exit /b 0
:keep_failed
type "%here%\reg-said.txt"
exit /b 1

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
"%reg%" import "%here%\remove-channels-1-to-499.reg" %~1 > "%here%\reg-said.txt" 2>&1
if errorlevel 1 exit /b 1
"%reg%" import "%here%\autotune.reg" %~1 > "%here%\reg-said.txt" 2>&1
if errorlevel 1 exit /b 1
exit /b 0
