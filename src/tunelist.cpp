// tunelist: turns the frequencies of a channel plan, one a line in MHz on standard input, into the list that
// tunereg reads, on standard output: each frequency in hertz as eight hexadecimal digits a line, in the same
// order. "tunelist /column N" reads the Nth cell of each row of a table, "tunelist /pictures" takes the picture
// carriers of the channels whose centres, edges or sound carriers a plan gives, and "tunelist /ways" names the
// ways to take a plan that it refuses as it stands. "tunelist /show" shows the channels of such a list; "tunelist
// /check" says whether the TV tuner's key holds exactly its channels, in each registry view that Windows has; "tunelist
// /export" writes the channels that the key holds as a plan in MHz, and "tunelist /spaces" names the other tuning
// spaces that a TV program may have used; "tunelist /copy" says whether a file that reg export wrote is a whole copy of
// the key; "tunelist /ask" asks the scripts' questions. "tunelist /?" says how to use it.
//
// Options are read in any letter case, as Windows' own commands read them. The exit statuses are in the
// help text below.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "channels.h"

namespace {

constexpr char help_option[] = "/?";
constexpr char column_option[] = "/column";
constexpr char pictures_option[] = "/pictures";
constexpr char as_written_option[] = "/as-written";
constexpr char ways_option[] = "/ways";
constexpr char export_option[] = "/export";
constexpr char ask_option[] = "/ask";
constexpr char key_option[] = "/key";
constexpr char changes_option[] = "/changes";
constexpr char copy_option[] = "/copy";
constexpr int decimal_base = 10;

int name_ways()
{
    return convert({0, Take::as_it_stands, -1, true});
}

int export_to_output()
{
    return export_plan(nullptr);
}

// The options that take nothing after them, and what each runs.
struct Option {
    const char *name;
    int (*run)();  // cppcheck-suppress unusedStructMember ; main calls it
};
constexpr Option options[] = {{"/show", show_list},      {"/check", check},    {export_option, export_to_output},
                              {copy_option, check_copy}, {"/ways", name_ways}, {"/spaces", show_spaces},
                              {"/plans", show_plans}};

constexpr char usage[] = "use tunelist < mhz.txt > list.txt to convert, tunelist /column N < table.txt > list.txt "
                         "to convert column N of a table, tunelist /show < list.txt to show a list, tunelist /check "
                         "< list.txt to check; tunelist /? tells more";

constexpr char help[] =
    "tunelist turns a channel plan into the list that tunereg reads, and checks the registry against it.\n"
    "\n"
    "  tunelist < mhz.txt > list.txt\n"
    "      Reads one frequency in MHz a line, such as 471.25 or 471,25, from 40 to 1002 MHz, and writes\n"
    "      each in hertz as eight hexadecimal digits a line. A unit after the number may be MHz, kHz or\n"
    "      Hz in any letter case, the Russian \xD0\x9C\xD0\x93\xD1\x86 or the Hebrew "
    "\xD7\x9E\xD7\x92\xD7\x94-\xD7\x94\xD7\xA8\xD7\xA5, \xD7\x9E\xD7\x92\xD7\x94 \xD7\x94\xD7\xA8\xD7\xA5 or "
    "\xD7\x9E\xD7\x94\"\xD7\xA6; a plan whose numbers\n"
    "      are all frequencies in kHz or Hz is read so. A line of words that holds a channel and its\n"
    "      frequency, as a forum post writes it, gives that frequency, and a note after it, such as\n"
    "      (A-8) or *, is left out. The lines above the first frequency, such as a table's header, the\n"
    "      lines below the last, and comments (# or // at the start of a line) are skipped. A scan\n"
    "      file's FREQUENCY = lines and a channels.conf's frequencies are read in hertz, each frequency\n"
    "      once; a plan written across one line gives its frequencies in order; a file that Notepad saved\n"
    "      as Unicode (UTF-16) is read as the text it is. An analog tuner tunes to each channel's\n"
    "      picture carrier: tunelist knows the channels of the world's analog plans (tunelist /plans),\n"
    "      and refuses a plan whose frequencies are their centres, edges or sound carriers, and a\n"
    "      misprint beside them. Where a line is not such a frequency, it writes nothing, and names the\n"
    "      lines on the screen, each reason once, with the way to mend them. No two TV channels lie less\n"
    "      than 3 MHz apart, so such frequencies, and channel numbers, are refused: end a line with !\n"
    "      where its channel is meant so close to another one.\n"
    "  tunelist /pictures < mhz.txt > list.txt\n"
    "      The picture carriers of the channels whose centres, edges or sound carriers the plan gives,\n"
    "      or whose names it gives, such as E5 or S21; /pictures ccir takes them from the plan named.\n"
    "  tunelist /as-written < mhz.txt > list.txt\n"
    "      The frequencies as written, whatever they are of a channel.\n"
    "  tunelist /column N < table.txt > list.txt\n"
    "      The same with column N of each row of a table, after which /pictures or /as-written may\n"
    "      follow; /column -N counts from the end of each row, for a table that a cell spanning several\n"
    "      rows shifts. A row is split at its tabs; else at its bars (|), where the bars at its start\n"
    "      and end make no column; else at its semicolons; else at its commas, as a CSV whose decimal\n"
    "      mark is the point; else at its blanks, where a unit after a number, and a range such as 470\n"
    "      to 478, stay in their cell. A cell in double quotes is one cell. A comma between digits is a\n"
    "      decimal comma between tabs, bars or semicolons, and in a plan that writes no decimal point. A\n"
    "      table pasted a cell a line is read as its rows. Where a plan is a table, tunelist tries each\n"
    "      of its columns with the same rules, reads what each holds, and names its picture carriers.\n"
    "  tunelist /ways < table.txt > ways.txt\n"
    "      Writes the ways that tunelist names for a plan, one a line, for a script to ask among them:\n"
    "      the number that answers for it, its options, such as /column 3, and what it holds, between\n"
    "      tabs.\n"
    "  tunelist /ask \"Set these 12 channels?\"\n"
    "      Asks the question, with (Y/N) after it, and reads the answer: Y or N in either case, yes or\n"
    "      no, the Hebrew \xD7\x9B\xD7\x9F or \xD7\x9C\xD7\x90, or the letters that the keys Y and N type on a "
    "Hebrew keyboard,\n"
    "      \xD7\x98 and \xD7\x9E. Any other answer asks again, three times in all.\n"
    "  tunelist /ask \"Which of these are your channels?\" ways.txt > way.txt\n"
    "      Shows the ways of the file that tunelist /ways wrote, and asks which to take: the answer is\n"
    "      a way's number, or N for none; writes the options of the way taken.\n"
    "  tunelist /plans\n"
    "      Writes the channels of the plans that tunelist knows, a channel a line, with its edges, its\n"
    "      carriers and its centre in MHz, between tabs; a second centre after a slash is ISDB-T's.\n"
    "  tunelist /show < list.txt\n"
    "      Shows the channels that a list sets, each with its frequency in MHz and its name in a plan.\n"
    "  tunelist /check < list.txt\n"
    "      Says whether the TV tuner's key holds exactly the channels of the list, in each registry view,\n"
    "      which tuning spaces the registry holds, and whether a TV program has kept its fine-tuning under\n"
    "      another one. It only reads the registry.\n"
    "  tunelist /export mhz.txt\n"
    "      Writes the channels that the key holds, channel 1 first, as a plan in MHz, one a line, into\n"
    "      mhz.txt, which it replaces only once the whole plan is written; where the key holds no plan,\n"
    "      mhz.txt stays as it was. Without a file, it writes to standard output. It only reads the\n"
    "      registry.\n"
    "  tunelist /spaces\n"
    "      Names the tuning spaces under TVAutoTune besides TS972-1 that hold AutoTune, the fine-tuning\n"
    "      that a TV program keeps, or channel values, in each view, with what their names mean. It only\n"
    "      reads the registry.\n"
    "  tunelist /copy < previous-64.reg\n"
    "      Says whether a file that reg export wrote is a whole copy of the TV tuner's key alone, or\n"
    "      a copy of no key that set-channels.cmd kept where a view held none.\n"
    "  tunelist /changes < list.txt\n"
    "      Names each channel that the list changes from what the key holds, in each view.\n"
    "  tunelist /changes /copy -64 < previous-64.reg\n"
    "      Names what putting the copy back would change in the key of its view: -64 or -32 on 64-bit\n"
    "      Windows, none on 32-bit Windows. Both only read the registry.\n"
    "  tunelist /key -64\n"
    "      Says by its exit status whether the view holds the key: 0 where it does, 1 where it does not.\n"
    "\n"
    "Exit status:\n"
    "  0  the plan was converted, the list shown, every view holds exactly the list, the plan\n"
    "     exported, the ways or the plans written, the copy is whole, nothing changes, the view holds\n"
    "     the key, or the answer was Y or a way\n"
    "  1  a view does not hold the list, the list sets a channel that cannot be checked, the key holds\n"
    "     no plan to export, the plan needs no way out, the copy is not whole, something changes, the\n"
    "     view holds no key, or the answer was N\n"
    "  2  the input, the output or the registry could not be read or written\n"
    "  3  a line is not a frequency in MHz, such as a channel number, or is a misprint or a channel's\n"
    "     sound carrier beside its picture carrier\n"
    "  4  a frequency is 0, or below 40 or above 1002 MHz, where no TV channel lies\n"
    "  5  an empty line comes between two frequencies\n"
    "  6  the plan holds more than 499 frequencies\n"
    "  7  the plan holds no frequency, or no answer was one of those asked for, three times, or\n"
    "     standard input ended before an answer\n"
    "  8  the plan is UTF-16 that cannot be read, or UTF-16 without its mark\n"
    "  9  the command line is not understood, or /show or /check was given a plan in MHz\n"
    "  10 every view holds exactly the list, but a TV program has kept its fine-tuning under another\n"
    "     tuning space, and may not read these channels; or /spaces named a tuning space\n"
    "  11 the plan is a table: take one of the columns named with /column N\n"
    "  12 the plan's frequencies are the centres, edges or sound carriers of channels, or it names\n"
    "     channels: take one of the ways named, such as /pictures\n";

// Whether an argument is an option, whose letters may be in either case.
bool is_option(const char *arg, const char *option)
{
    for (; *option != '\0'; ++arg, ++option) {
        if (ascii_lower(*arg) != *option)
            return false;
    }
    return *arg == '\0';
}

const Option *option_of(const char *arg)
{
    const Option *found =
        std::find_if(std::begin(options), std::end(options), [arg](const Option &o) { return is_option(arg, o.name); });
    return found != std::end(options) ? found : nullptr;
}

// A column number, 1 to 99 or -1 to -99, or 0.
int column_number(const char *arg)
{
    const int sign = *arg == '-' ? -1 : 1;
    const char *digits = arg + (sign < 0 ? 1 : 0);
    if (std::strlen(digits) > 2 || std::strspn(digits, "0123456789") != std::strlen(digits) || digits[0] == '0')
        return 0;
    const int n = static_cast<int>(std::strtol(digits, nullptr, decimal_base));
    return n <= column_limit ? sign * n : 0;
}

// The plan that /pictures names, such as ccir, in any letter case; -1 for none.
int plan_named(const char *arg)
{
    for (int p = 0; p < channel_plan_count(); ++p)
        if (is_option(arg, channel_plan(p).id))
            return p;
    return -1;
}

// A conversion's command line, from its first argument: /column N, then /pictures with a plan or none, or
// /as-written, then /ways; the place of the first argument that is none of these, or argc.
int read_conversion(int argc, char **argv, Conversion &c)
{
    int at = 1;
    if (at < argc && is_option(argv[at], column_option)) {
        if (at + 1 == argc || column_number(argv[at + 1]) == 0)
            return at + 1 == argc ? at : at + 1;
        c.column = column_number(argv[at + 1]);
        at += 2;
    }
    if (at < argc && is_option(argv[at], pictures_option)) {
        c.take = Take::pictures;
        ++at;
        if (at < argc && plan_named(argv[at]) >= 0)
            c.plan = plan_named(argv[at++]);
    } else if (at < argc && is_option(argv[at], as_written_option)) {
        c.take = Take::as_written;
        ++at;
    }
    if (at < argc && is_option(argv[at], ways_option) && at > 1) {
        c.ways = true;
        ++at;
    }
    return at;
}

// Says which argument is not understood, the first that is not where it could be.
int not_understood(int at, char **argv)
{
    put(stderr, "tunelist: ");
    show_name(stderr, argv[at]);
    say(stderr, " is not understood: %s\n", usage);
    return status_usage;
}

// The options for the scripts that take words after them: /export FILE, /ask, /key and /changes. Whether one
// of them is given, and then its status.
bool run_for_a_script(int argc, char **argv, int &status)
{
    const char *second = argc > 2 ? argv[2] : nullptr;
    const char *third = argc > 3 ? argv[3] : nullptr;
    if (argc == 3 && is_option(argv[1], export_option))
        status = export_plan(second);
    else if ((argc == 3 || argc == 4) && is_option(argv[1], ask_option))
        status = ask(second, third);
    else if (argc <= 3 && is_option(argv[1], key_option))
        status = show_key(second);
    else if (argc == 2 && is_option(argv[1], changes_option))
        status = show_changes(false, nullptr);
    else if ((argc == 3 || argc == 4) && is_option(argv[1], changes_option) && is_option(second, copy_option))
        status = show_changes(true, third);
    else
        return false;
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    read_bytes();
    if (argc == 2 && std::strcmp(argv[1], help_option) == 0) {
        put(stdout, help);
        return finish(status_done);
    }
    if (argc == 2 && option_of(argv[1]) != nullptr)
        return option_of(argv[1])->run();
    int status = status_done;
    if (argc >= 2 && run_for_a_script(argc, argv, status))
        return status;
    Conversion conversion{0, Take::as_it_stands, -1, false};
    const int at = read_conversion(argc, argv, conversion);
    if (at < argc) {
        const bool option_first = argc > 2 && option_of(argv[1]) != nullptr && at == 1;
        const bool export_beyond = argc > 3 && is_option(argv[1], export_option);
        return not_understood(export_beyond ? 3 : option_first ? 2 : at, argv);
    }
    return convert(conversion);
}
