// tunelist: turns the frequencies of a channel plan, one a line in MHz on standard input, into the list that
// tunereg reads, on standard output: each frequency in hertz as eight hexadecimal digits a line, in the same
// order. "tunelist /column N" reads the Nth field of each row of a table. "tunelist /show" shows the channels
// of such a list; "tunelist /check" says whether the TV tuner's key holds exactly its channels, in each
// registry view that Windows has; "tunelist /export" writes the channels that the key holds as a plan in MHz;
// "tunelist /copy" says whether a file that reg export wrote is a whole copy of the key. "tunelist /?" says how
// to use it.
//
// Options are read in any letter case, as Windows' own commands read them. The exit statuses are in the
// help text below.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "tunelist.h"

namespace {

constexpr char help_option[] = "/?";
constexpr char column_option[] = "/column";
constexpr int decimal_base = 10;

// The options that take nothing after them, and what each runs.
struct Option {
    const char *name;
    int (*run)();  // cppcheck-suppress unusedStructMember ; main calls it
};
constexpr Option options[] = {{"/show", show_list}, {"/check", check}, {"/export", export_plan}, {"/copy", check_copy}};

constexpr char usage[] = "use tunelist < mhz.txt > list.txt to convert, tunelist /column N < table.txt > list.txt "
                         "to convert column N of a table, tunelist /show < list.txt to show a list, tunelist /check "
                         "< list.txt to check; tunelist /? tells more";

constexpr char help[] =
    "tunelist turns a channel plan into the list that tunereg reads, and checks the registry against it.\n"
    "\n"
    "  tunelist < mhz.txt > list.txt\n"
    "      Reads one frequency in MHz a line, such as 474 or 471.25, from 40 to 1002 MHz, and writes each\n"
    "      in hertz as eight hexadecimal digits a line. A unit after the number may be MHz in any letter\n"
    "      case, the Russian \xD0\x9C\xD0\x93\xD1\x86 or the Hebrew \xD7\x9E\xD7\x92\xD7\x94-\xD7\x94\xD7\xA8\xD7\xA5, "
    "\xD7\x9E\xD7\x92\xD7\x94 \xD7\x94\xD7\xA8\xD7\xA5 or \xD7\x9E\xD7\x94\"\xD7\xA6. Where a line is not such a\n"
    "      frequency, it writes nothing, and names each such line on the screen, with the way to mend it.\n"
    "      Whole numbers that count up by one are channel numbers, not frequencies, since no two TV\n"
    "      channels lie 1 MHz apart: a plan that holds them is refused.\n"
    "  tunelist /column N < table.txt > list.txt\n"
    "      The same with the Nth field of each row of a table. A row is split at its tabs; else at its\n"
    "      bars (|), where the bars at its start and end make no field; else at its semicolons, where a\n"
    "      comma is the decimal mark; else at its commas, where it has two at least or a point, as a CSV\n"
    "      whose decimal mark is the point (a row with one comma between digits, such as 21,474, could\n"
    "      be one number with a decimal comma, and is refused); else at its blanks. Every row of\n"
    "      frequencies must have as many fields as the table's other rows, or it is refused.\n"
    "  tunelist /show < list.txt\n"
    "      Shows the channels that a list sets, each with its frequency in MHz.\n"
    "  tunelist /check < list.txt\n"
    "      Says whether the TV tuner's key holds exactly the channels of the list, in each registry view,\n"
    "      which tuning spaces the registry holds, and whether a TV program has kept its fine-tuning under\n"
    "      another one. It only reads the registry.\n"
    "  tunelist /export > mhz.txt\n"
    "      Writes the channels that the key holds, channel 1 first, as a plan in MHz, one a line. It only\n"
    "      reads the registry.\n"
    "  tunelist /copy < previous-64.reg\n"
    "      Says whether a file that reg export wrote is a whole copy of the TV tuner's key alone.\n"
    "\n"
    "Exit status:\n"
    "  0  the plan was converted, the list shown, every view holds exactly the list, the plan\n"
    "     exported, or the copy is whole\n"
    "  1  a view does not hold the list, the list sets a channel that cannot be checked, the key holds\n"
    "     no plan to export, or the copy is not whole\n"
    "  2  the input, the output or the registry could not be read or written\n"
    "  3  a line is not a frequency in MHz, such as a channel number\n"
    "  4  a frequency is 0, or below 40 or above 1002 MHz, where no TV channel lies\n"
    "  5  an empty line comes before a frequency\n"
    "  6  the plan holds more than 499 frequencies\n"
    "  7  the plan holds no frequency\n"
    "  8  the plan is saved as UTF-16\n"
    "  9  the command line is not understood\n"
    "  10 every view holds exactly the list, but a TV program has kept its fine-tuning under another\n"
    "     tuning space, and may not read these channels\n";

// Whether an argument is an option, whose letters may be in either case.
bool is_option(const char *arg, const char *option)
{
    for (; *option != '\0'; ++arg, ++option) {
        const char c = *arg >= 'A' && *arg <= 'Z' ? static_cast<char>(*arg - 'A' + 'a') : *arg;
        if (c != *option)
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

// A column number, 1 to 99, or 0.
int column_number(const char *arg)
{
    if (std::strlen(arg) > 2 || std::strspn(arg, "0123456789") != std::strlen(arg) || arg[0] == '0')
        return 0;
    return static_cast<int>(std::strtol(arg, nullptr, decimal_base));
}

// Says which argument is not understood, the first that is not where it could be.
int not_understood(int argc, char **argv)
{
    int at = 1;
    if (argc > 2 && option_of(argv[1]) != nullptr)
        at = 2;
    if (argc > 2 && is_option(argv[1], column_option))
        at = column_number(argv[2]) > 0 ? 3 : 2;
    const char *arg = argv[at];
    put(stderr, "tunelist: ");
    show_name(stderr, arg);
    say(stderr, " is not understood: %s\n", usage);
    return status_usage;
}

}  // namespace

int main(int argc, char **argv)
{
    read_bytes();
    if (argc == 1)
        return convert(0);
    if (argc == 2 && std::strcmp(argv[1], help_option) == 0) {
        put(stdout, help);
        return finish(status_done);
    }
    if (argc == 2 && option_of(argv[1]) != nullptr)
        return option_of(argv[1])->run();
    if (argc == 3 && is_option(argv[1], column_option) && column_number(argv[2]) > 0)
        return convert(column_number(argv[2]));
    return not_understood(argc, argv);
}
