/*
 * Holds the window program's help text and prints it with plain stdio when the sole argument asks
 * for help.
 */
#include "Usage.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {
// A Russian text covering the window program's commands, exit codes, window keys and the link
// library's lookup.
const char* const UsageText =
    "KavroQR: настройка и обновление считывателей Kavro-QR.\n"
    "\n"
    "Использование: KavroQR [КОМАНДА] [closeafterexecute]\n"
    "\n"
    "Без аргументов открывается окно программы. Команды выполняются после открытия окна,\n"
    "без участия пользователя (имена без учёта регистра, имена файлов как есть):\n"
    "  uploadconfdev=ФАЙЛ         подключиться и записать файл конфигурации\n"
    "  uploaddefconfdev           подключиться и записать конфигурацию по умолчанию\n"
    "  updatefirmwaredev[=ОБРАЗ]  обновить прошивку (ОБРАЗ или первый файл из\n"
    "                             Data/Firmaware); только после открытия страницы\n"
    "                             обслуживания\n"
    "  closeafterexecute          закрыть программу после выполнения; код завершения\n"
    "                             сообщает результат\n"
    "  -flau                      запомнить дату имеющегося установщика, не запуская его\n"
    "  -h, --help                 эта справка\n"
    "\n"
    "Коды завершения (с closeafterexecute):\n"
    "  0  успешно\n"
    "  1  непредвиденная ошибка программы\n"
    "  3  файл конфигурации, архив по умолчанию или файл прошивки нельзя использовать\n"
    "  4  считыватель не отвечает или не поддерживается\n"
    "  5  операция со считывателем не удалась\n"
    "  6  запущена другая копия программы\n"
    "\n"
    "Клавиши окна: Ctrl+Shift+Insert режим отладки (до первого подключения),\n"
    "Ctrl+Shift+F страница обслуживания, F1 сведения о программе.\n"
    "\n"
    "Библиотека связи: KAVROQR_LINK_LIBRARY, иначе libQrlib.so в папке программы.\n"
    "Виртуальный считыватель пакета: /opt/KavroQR/virtual-reader/libQrlib.so.\n"
    "Команды для сценариев без окна: kavroqr-cli --help.\n";
} // namespace

bool PrintUsageIfAsked(int argc, char* argv[]) {
    // argv[0] is the program itself, so argc must be exactly 2: help together with any other
    // argument is not treated as a request for help.
    if (argc != 2)
        return false;
    // Compared with strcmp, so the match is exact: "--HELP" does not count, unlike the window
    // commands, whose names ignore case.
    for (const char* asked : {"-h", "--help", "/?"}) {
        if (std::strcmp(argv[1], asked) == 0) {
            // fputs adds no line break; the text already ends with one.
            std::fputs(UsageText, stdout);
            return true;
        }
    }
    return false;
}
