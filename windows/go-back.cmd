@echo off
rem go-back-previous.cmd and go-back-original.cmd: put the TV tuner's key back, in each registry view that
rem this Windows has, as set-channels.cmd copied it: go-back-previous.cmd as it was before the last run of
rem set-channels.cmd (previous-64.reg and previous-32.reg, or previous.reg on 32-bit Windows),
rem go-back-original.cmd as it was before the first run (original-64.reg and original-32.reg, or
rem original.reg). The two are the same script: its name says which copies it puts back. It runs only from
rem the folder tunereg in Program Files, which keeps the copies. Start it with "Run as administrator".
rem
rem   go-back-previous.cmd                 shows the copies and asks before it changes anything
rem   go-back-previous.cmd /y              goes back without asking first
rem
rem What it does, in order; the first step that fails stops it, and nothing after that step runs:
rem   1. It makes sure that it can do the whole run: that it runs from the tunereg folder, that it may
rem      change that folder, which needs administrator rights, that every copy that it needs is there, and
rem      that tunelist finds each a whole copy of the key, of that key alone.
rem   2. It names the copies, each with the date and time it was made and what putting it back changes in
rem      its view: each channel that changes, the values that it removes or puts back, or "no key" where
rem      the view held none. Then it asks "Put the key back as these copies hold it? (Y/N)". Y, yes, and
rem      the Hebrew keyboard's answers go on; N stops it here; any other answer asks again, three times.
rem   3. In each view it tries the copy first: a copy that does not import changes nothing, and the view
rem      stays as it is. Only then does it remove the key, with all its values, and import the copy, which
rem      brings back exactly what the copy holds: the channels and AutoTune, the fine-tuning of the TV
rem      program. Fine-tuning saved since the copy was made is lost. A copy of no key, kept where the view
rem      held none, removes the key, so that the view holds none again.
rem The copies stay, so it can go back again, or set-channels.cmd can set the channels again.
rem
rem reg's own words go into reg-said.txt, which the script shows only where reg fails.
rem
rem Exit status: 0 every view is back as the copies hold it; 1 nothing was changed; 2 a view was changed,
rem but not every view is back: what it prints at the end says which.
rem
rem Windows' own programs are run by their full path, so that no other program of the same name runs.
setlocal
set "unchanged=Nothing was changed"
set "here=%~dp0"
set "here=%here:~0,-1%"
set "reg=%SystemRoot%\System32\reg.exe"
set "find=%SystemRoot%\System32\find.exe"
set "status=1"
set "script=%~nx0"
set "copy=%~n0"
set "copy=%copy:go-back-=%"
set "before=the first"
set "other=previous"
if /i "%copy%"=="previous" set "before=the last"
if /i "%copy%"=="previous" set "other=original"

rem What the scripts share, in shared.cmd beside this one: whether to wait for a key at the end, the tunereg
rem folder and whether this script is in it, whether it may change it, the registry views, the key, and
rem tunelist's exit statuses by name.
if not exist "%here%\shared.cmd" goto no_shared
call "%here%\shared.cmd"

rem The command line: nothing, or /y.
:arguments
set "yes="
:argument
if "%~1"=="" goto arguments_read
if /i not "%~1"=="/y" goto usage
set "yes=yes"
shift
goto argument
:arguments_read
if /i not "%copy%"=="previous" if /i not "%copy%"=="original" goto misnamed

rem 1. Whether the whole run can be done: from the tunereg folder, whose copies it puts back, which it may
rem change (shared.cmd tried), with every copy that it needs there and whole.
echo Checking that the key can go back as it was before %before% run of set-channels.cmd ...
call "%here%\shared.cmd" folder "%~nx0"
if errorlevel 1 goto end
set "missing=tunelist.exe"
if not exist "%here%\%missing%" goto incomplete
if exist "%here%\reg-said.txt" del "%here%\reg-said.txt"
set "file=%copy%%one%.reg"
if not exist "%here%\%file%" goto no_copy
"%here%\tunelist.exe" /copy < "%here%\%file%"
if errorlevel 1 goto not_whole
if not defined two goto whole
set "file=%copy%%two%.reg"
if not exist "%here%\%file%" goto no_copy
"%here%\tunelist.exe" /copy < "%here%\%file%"
if errorlevel 1 goto not_whole

rem 2. Name the copies, with what each changes, and ask before anything changes.
:whole
set "copies=these copies hold"
if not defined two set "copies=this copy holds"
echo.
echo It puts the key back as %copies% it:
if not exist "%here%\%copy%%one%.reg" goto not_read
for %%f in ("%here%\%copy%%one%.reg") do echo %%~nxf, of the %one_view%, made %%~tf:
"%here%\tunelist.exe" /changes /copy %one% < "%here%\%copy%%one%.reg"
if errorlevel %tunelist_failed% goto not_read
if not defined two goto asking
if not exist "%here%\%copy%%two%.reg" goto not_read
for %%f in ("%here%\%copy%%two%.reg") do echo %%~nxf, of the %two_view%, made %%~tf:
"%here%\tunelist.exe" /changes /copy %two% < "%here%\%copy%%two%.reg"
if errorlevel %tunelist_failed% goto not_read
:asking
if defined yes goto go_back
"%here%\tunelist.exe" /ask "Put the key back as %copies% it?"
if errorlevel %tunelist_failed% goto not_answered
if errorlevel %tunelist_different% goto answered_no

rem 3. Each view in turn.
:go_back
echo Going back ...
set "view=%one_view%"
set "file=%copy%%one%.reg"
call :put_back "%one%" "%one_flag%"
if errorlevel 2 goto changed
if errorlevel 1 goto first_not_imported
if not defined two goto all_back
set "view=%two_view%"
set "file=%copy%%two%.reg"
call :put_back "%two%" "%two_flag%"
if errorlevel 2 goto changed
if errorlevel 1 goto second_not_imported

:all_back
echo.
if defined two echo Back: both registry views hold the key as it was before %before% run of set-channels.cmd.
if not defined two echo Back: the registry holds the key as it was before %before% run of set-channels.cmd.
echo Start your TV program again, and run its channel scan if it has one.
set "status=0"
goto end

:no_shared
echo.
echo Nothing was changed: the folder "%here%" has no shared.cmd, a file of the ZIP.
echo Unpack the ZIP into "C:\Program Files\tunereg" again, and start the script there.
goto end

:usage
echo.
echo Nothing was changed: %script% takes nothing on its command line but /y, which goes back without asking.
goto end

:misnamed
echo.
echo Nothing was changed: this script must be named go-back-previous.cmd or go-back-original.cmd, as in the
echo ZIP, so that it knows which copies to put back. Unpack the ZIP into the tunereg folder again.
goto end




:incomplete
call "%here%\shared.cmd" missing "%missing%"
if errorlevel 1 goto end
goto end

:no_copy
echo.
echo Nothing was changed: there is no %file% in "%here%" to go back to.
echo set-channels.cmd makes the copies the first time it changes the key.
goto end

:answered_no
echo.
echo Nothing was changed: the answer was N.
echo Run the script again, and answer Y to put the key back.
goto end

:not_answered
echo.
echo Nothing was changed: no answer was Y or N.
echo Run the script again, and answer Y to put the key back.
goto end

:not_read
echo.
echo Nothing was changed: tunelist could not read a copy or the key. The lines above say why.
goto end

rem A copy that is not whole: the other copies may be, and go-back of their name puts them back.
:not_whole
if not exist "%here%\%other%%one%.reg" goto no_other
if defined two if not exist "%here%\%other%%two%.reg" goto no_other
"%here%\tunelist.exe" /copy < "%here%\%other%%one%.reg" > nul 2> nul
if errorlevel 1 goto no_other
if not defined two goto other_whole
"%here%\tunelist.exe" /copy < "%here%\%other%%two%.reg" > nul 2> nul
if errorlevel 1 goto no_other
:other_whole
echo.
echo Nothing was changed: %file% is not a whole copy of the key: the line above says what is wrong.
echo The %other% copies are whole: go-back-%other%.cmd puts the key back as they hold it.
goto end
:no_other
echo.
echo Nothing was changed: %file% is not a whole copy of the key: the line above says what is wrong.
echo No %other% copy is whole either. set-channels.cmd sets your channels again, and makes new copies.
goto end

:first_not_imported
if exist "%here%\reg-said.txt" type "%here%\reg-said.txt"
echo.
echo Nothing was changed: %file% does not import. The lines above say why.
goto end

:second_not_imported
if exist "%here%\reg-said.txt" type "%here%\reg-said.txt"
echo.
echo Only the %one_view% is back: %file% does not import, and the %two_view% stays as it was.
echo The lines above say why.
set "status=2"
goto end

:changed
if exist "%here%\reg-said.txt" type "%here%\reg-said.txt"
echo.
echo The %view% was changed, but is not back: reg could not remove the key or import %file%.
echo The lines above say why. Mend that, and run %script% again.
set "status=2"
goto end

:end
if exist "%here%\reg-said.txt" del "%here%\reg-said.txt"
if defined wait pause
exit /b %status%

rem Puts one view back from its copy: 1 where the copy does not import, which changes nothing, 2 where the key
rem could not be removed or the copy imported after that. A copy of no key, whose line removes the key,
rem has the key removed, where there is one.
:put_back
"%find%" "[-HKEY_LOCAL_MACHINE" "%here%\%copy%%~1.reg" > nul
if not errorlevel 1 goto remove_key
"%reg%" import "%here%\%copy%%~1.reg" %~2 > "%here%\reg-said.txt" 2>&1
if errorlevel 1 exit /b 1
"%reg%" delete "%key%" /f %~2 > "%here%\reg-said.txt" 2>&1
if errorlevel 1 exit /b 2
"%reg%" import "%here%\%copy%%~1.reg" %~2 > "%here%\reg-said.txt" 2>&1
if errorlevel 1 exit /b 2
exit /b 0
:remove_key
"%here%\tunelist.exe" /key %~1
if errorlevel %tunelist_failed% exit /b 1
if errorlevel %tunelist_different% exit /b 0
"%reg%" delete "%key%" /f %~2 > "%here%\reg-said.txt" 2>&1
if errorlevel 1 exit /b 1
exit /b 0
