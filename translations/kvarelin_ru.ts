<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>AttributeMap</name>
    <message>
        <source>attribute &quot;%1&quot;</source>
        <extracomment>Where a value came from, in messages about the value: %1 an LDAP attribute&apos;s name</extracomment>
        <translation>атрибут «%1»</translation>
    </message>
    <message>
        <source>%1: the value is not UTF-8 text; --map can take the field from another attribute</source>
        <extracomment>%1 where the value came from: attribute &quot;name&quot;</extracomment>
        <translation>%1: значение — не текст в UTF-8; --map может взять поле из другого атрибута</translation>
    </message>
    <message>
        <source>--map &quot;%1&quot;: give field=attribute, e.g. --map internal=telephoneNumber</source>
        <translation>--map «%1»: нужен вид поле=атрибут, например --map internal=telephoneNumber</translation>
    </message>
    <message>
        <source>--map &quot;%1&quot;: &quot;%2&quot; is not a field; the fields are full_name, position, email, internal, mobile and extra_mobile</source>
        <translation>--map «%1»: «%2» — не поле; поля: full_name, position, email, internal, mobile и extra_mobile</translation>
    </message>
    <message>
        <source>--map &quot;%1&quot;: &quot;%2&quot; is not an LDAP attribute name</source>
        <translation>--map «%1»: «%2» — не имя атрибута LDAP</translation>
    </message>
    <message>
        <source>--map &quot;%1&quot;: the full name needs an attribute</source>
        <translation>--map «%1»: для ФИО нужен атрибут</translation>
    </message>
</context>
<context>
    <name>BatchCommand</name>
    <message>
        <source>--%1 is required</source>
        <translation>нужен параметр --%1</translation>
    </message>
    <message>
        <source>%1: the column &quot;%2&quot; is not used</source>
        <extracomment>%1 the staff list, %2 the column&apos;s title</extracomment>
        <translation>%1: столбец «%2» не используется</translation>
    </message>
    <message>
        <source>row %1</source>
        <extracomment>Where a row error comes from: &quot;row 4: ...&quot;</extracomment>
        <translation>строка %1</translation>
    </message>
    <message>
        <source>Writes a signature set per person of a staff list, or of the directory, into one
folder: &lt;Base&gt;.htm, &lt;Base&gt;.txt and &lt;Base&gt;.rtf, &lt;Base&gt; being the full name in Latin
letters, exactly as the window writes them with «Сгенерировать файлы подписи». No
preview copy is written and no folder is opened.
</source>
        <translation>Записывает набор файлов подписи для каждого сотрудника из списка или из каталога
в одну папку: &lt;Base&gt;.htm, &lt;Base&gt;.txt и &lt;Base&gt;.rtf, где &lt;Base&gt; — ФИО латиницей,
точно так же, как их пишет окно с флажком «Сгенерировать файлы подписи». Копия
для просмотра не пишется, папка не открывается.
</translation>
    </message>
    <message>
        <source>The staff list is a CSV file in UTF-8 (a byte-order mark is fine) with a header
row; cells are separated by commas or, as Excel writes them in a Russian locale,
semicolons (told by the header line). Columns, by Russian or English name, letter
case ignored:
  ФИО / full_name (required), Должность / position, E-mail / email,
  Внутренний / internal (three digits; empty: 000, none),
  Мобильный / mobile, Дополнительный / extra_mobile (a number as people write it,
  e.g. 8 912 345-67-89; an empty Дополнительный leaves the second number off).
Other columns are not used; rows of empty cells are passed over. Quotes follow
the CSV rules: a cell holding the separator, a quote or a line break is quoted,
with its quotes doubled.
</source>
        <translation>Список сотрудников — файл CSV в UTF-8 (метка порядка байтов допустима) со
строкой заголовка; ячейки разделены запятыми или, как их пишет Excel с русской
локалью, точками с запятой (это видно по строке заголовка). Столбцы — по
русскому или английскому названию, регистр букв не важен:
  ФИО / full_name (обязателен), Должность / position, E-mail / email,
  Внутренний / internal (три цифры; пусто — 000, без номера),
  Мобильный / mobile, Дополнительный / extra_mobile (номер в привычной записи,
  например 8 912 345-67-89; пустой Дополнительный — без второго номера).
Другие столбцы не используются; строки из пустых ячеек пропускаются. Кавычки —
по правилам CSV: ячейка с разделителем, кавычкой или переводом строки берётся в
кавычки, а кавычки внутри неё удваиваются.
</translation>
    </message>
    <message>
        <source>With --directory instead of a staff list, every entry under --base that --filter
finds is a person, its attributes read as the columns above (see --map); values
go through the same checks as a staff list&apos;s cells. The default filter takes
every entry with a display name; in Active Directory this one leaves out
groups, computers and disabled accounts:
  %1
Example:
  kvarelin-cli batch --directory ldaps://dc1.example.ru
    --base &quot;ou=Staff,dc=example,dc=ru&quot; --bind-dn reader@example.ru
    --password-file reader.pw --template corporate_template.htm --out signatures
</source>
        <extracomment>%1 Active Directory&apos;s filter of people, on a line of its own</extracomment>
        <translation>С --directory вместо списка сотрудников каждая запись каталога под --base,
которую находит --filter, — это сотрудник, а её атрибуты читаются как столбцы
выше (см. --map); значения проходят те же проверки, что и ячейки списка. Фильтр
по умолчанию берёт каждую запись с отображаемым именем; в Active Directory
такой фильтр пропускает группы, компьютеры и отключённые учётные записи:
  %1
Пример:
  kvarelin-cli batch --directory ldaps://dc1.example.ru
    --base &quot;ou=Staff,dc=example,dc=ru&quot; --bind-dn reader@example.ru
    --password-file reader.pw --template corporate_template.htm --out signatures
</translation>
    </message>
    <message>
        <source>Rows are numbered by CSV record: the header is row 1, the first person row 2; a
line break inside a quoted cell does not start a new row, and empty lines are not
counted. A bad row (empty name, a number the window would not take, a control
character other than a tab in a cell, a line break in the name, more or fewer
cells than the header has, a file name that is unsafe, is the template&apos;s or is
already used by an earlier row, letter case ignored) is reported as
&quot;error: row N: ...&quot; and skipped; the other rows go on. A directory entry is
named by its DN instead: &quot;error: &lt;DN&gt;: attribute ...&quot;.
Problems found in the written files are reported as warnings. At the end
&quot;N written, M failed&quot; is printed; on a terminal a progress bar shows on standard
error meanwhile.
</source>
        <translation>Строки нумеруются по записям CSV: заголовок — строка 1, первый сотрудник —
строка 2; перевод строки внутри ячейки в кавычках не начинает новую строку, а
пустые строки не считаются. О плохой строке (пустое ФИО, номер, который не
принимает окно, управляющий символ, кроме табуляции, в ячейке, перевод строки в
ФИО, больше или меньше ячеек, чем в заголовке, имя файла небезопасное, совпадает
с шаблоном или уже занято более ранней строкой без учёта регистра) выводится
«ошибка: строка N: ...», и она пропускается; остальные строки обрабатываются.
Запись каталога называется вместо номера своим DN: «ошибка: &lt;DN&gt;: атрибут ...».
О проблемах, найденных в записанных файлах, выводятся предупреждения. В конце
выводится «записано: N, с ошибками: M»; на терминале тем временем в стандартном
потоке ошибок виден индикатор хода работы.
</translation>
    </message>
    <message>
        <source>LibreOffice makes the RTF files; for a hundred files or more on a machine with
two or more cores, two offices side by side. They use profiles of their own
under ~/.cache/kvarelin/ ($XDG_CACHE_HOME/kvarelin/).
A person&apos;s .htm, .txt and .rtf (and &lt;Base&gt;_files/) are put in place together once
all are made; a person whose HTML or plain text failed keeps the earlier files.
SIGINT, SIGTERM or SIGHUP stops the batch: every person not yet done keeps the
earlier files, and no temporary file of the batch is left behind.
</source>
        <translation>Файлы RTF делает LibreOffice; для сотни файлов и больше на компьютере с двумя и
более ядрами — два офиса параллельно. Они работают с собственными профилями в
~/.cache/kvarelin/ ($XDG_CACHE_HOME/kvarelin/).
Файлы сотрудника .htm, .txt и .rtf (и &lt;Base&gt;_files/) встают на место вместе,
когда готовы все; у сотрудника, для которого не удалось сделать HTML или простой
текст, остаются прежние файлы.
SIGINT, SIGTERM или SIGHUP останавливает пакет: у каждого ещё не готового
сотрудника остаются прежние файлы, а временных файлов пакета не остаётся.
</translation>
    </message>
    <message>
        <source>Exit status: 0 every row written, 1 a row failed or the batch could not run (the
directory among the reasons), 2 the command line is wrong or the staff list cannot
be read (no ФИО column, not UTF-8, misplaced quotes), 129, 130 or 143 stopped by
SIGHUP, SIGINT or SIGTERM.</source>
        <translation>Коды завершения: 0 — все строки записаны, 1 — строка не удалась или пакет не
выполнен (в том числе из-за каталога), 2 — неверная командная строка или список
сотрудников не читается (нет столбца ФИО, не UTF-8, кавычки не на месте), 129,
130 или 143 — остановлено сигналом SIGHUP, SIGINT или SIGTERM.</translation>
    </message>
    <message>
        <source>The staff list; left out with --directory.</source>
        <translation>Список сотрудников; с --directory не указывается.</translation>
    </message>
    <message>
        <source>Shows this help.</source>
        <translation>Показывает эту справку.</translation>
    </message>
    <message>
        <source>The template file (required).</source>
        <translation>Файл шаблона (обязателен).</translation>
    </message>
    <message>
        <source>file</source>
        <extracomment>A value&apos;s name in the help: --template &lt;file&gt;
----------
A value&apos;s name in the help: --config &lt;file&gt;</extracomment>
        <translation>файл</translation>
    </message>
    <message>
        <source>The folder for the signature sets (required); made when missing. Files of the same name are replaced.</source>
        <translation>Папка для наборов файлов подписи (обязательна); создаётся, если её нет. Файлы с теми же именами заменяются.</translation>
    </message>
    <message>
        <source>dir</source>
        <extracomment>A value&apos;s name in the help: --out &lt;dir&gt;</extracomment>
        <translation>папка</translation>
    </message>
    <message>
        <source>batch takes a staff list or --directory, not both; &quot;%1&quot; is one argument too many</source>
        <translation>batch принимает список сотрудников или --directory, но не то и другое сразу; «%1» — лишний аргумент</translation>
    </message>
    <message>
        <source>batch needs the staff list: kvarelin-cli batch STAFF.csv --template T --out DIR (or --directory URL --base DN instead of STAFF.csv)</source>
        <translation>batch нужен список сотрудников: kvarelin-cli batch STAFF.csv --template T --out DIR (или --directory URL --base DN вместо STAFF.csv)</translation>
    </message>
    <message>
        <source>batch takes one staff list; &quot;%1&quot; is one argument too many</source>
        <translation>batch принимает один список сотрудников; «%1» — лишний аргумент</translation>
    </message>
    <message>
        <source>%1 written, %2 failed</source>
        <extracomment>The summary on standard output: %1 people written, %2 failed</extracomment>
        <translation>записано: %1, с ошибками: %2</translation>
    </message>
    <message>
        <source>--template is required, as %1 names no template</source>
        <translation>нужен --template: %1 не называет шаблона</translation>
    </message>
    <message>
        <source>With --config the office&apos;s configuration names the directory (its options given
as well win) and its rules give each person a template, the first that matches,
else the default (--template, when given, stands in for it); see kvarelin-cli
logon --help. --report also writes &lt;dir&gt;/index.html, a page for a browser with a
row per person, the failures first: the rule, the template, the problems and the
signature itself as its recipient will see it. Before a rollout:
  kvarelin-cli batch --config /etc/kvarelin/kvarelin.conf --out preview --report
</source>
        <translation>С --config каталог называют настройки организации (заданные параметры каталога
важнее), а их правила дают каждому шаблон: первое подошедшее правило, иначе шаблон
по умолчанию (его заменяет --template, если задан); см. kvarelin-cli logon --help.
--report пишет ещё и &lt;папка&gt;/index.html, страницу для браузера с строкой на
человека, неудачи первыми: правило, шаблон, замечания и сама подпись, как её увидит
получатель. До развёртывания:
  kvarelin-cli batch --config /etc/kvarelin/kvarelin.conf --out preview --report
</translation>
    </message>
    <message>
        <source>The office&apos;s configuration: its directory, and its rules that choose each person&apos;s template.</source>
        <translation>Настройки организации: их каталог и правила, по которым каждому выбирается шаблон.</translation>
    </message>
    <message>
        <source>Also writes index.html into the folder: every person&apos;s rule, template, problems and signature, for a browser.</source>
        <translation>Записать в папку ещё и index.html: правило, шаблон, замечания и подпись каждого, для браузера.</translation>
    </message>
</context>
<context>
    <name>BatchProgress</name>
    <message numerus="yes">
        <source>%1; LibreOffice is making %n RTF files...</source>
        <extracomment>After the progress bar: %1 the bar and its count, %n the RTF files being made</extracomment>
        <translation>
            <numerusform>%1; LibreOffice делает %n файл RTF...</numerusform>
            <numerusform>%1; LibreOffice делает %n файла RTF...</numerusform>
            <numerusform>%1; LibreOffice делает %n файлов RTF...</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, done</source>
        <extracomment>%1 the complete progress bar and its count</extracomment>
        <translation>%1, готово</translation>
    </message>
    <message>
        <source>%1 %2/%3 entries</source>
        <extracomment>A progress bar: %1 the bar, %2 of %3 done</extracomment>
        <translation>%1 записи: %2/%3</translation>
    </message>
    <message>
        <source>%1 %2/%3 rows</source>
        <translation>%1 строки: %2/%3</translation>
    </message>
    <message>
        <source>%1 · %2</source>
        <extracomment>The progress bar: %1 the bar and its count, %2 the time left, e.g. &quot;about 12 min left&quot;</extracomment>
        <translation>%1 · %2</translation>
    </message>
    <message>
        <source>less than a minute left</source>
        <translation>осталось меньше минуты</translation>
    </message>
    <message>
        <source>about %1 min left</source>
        <extracomment>%1 whole minutes</extracomment>
        <translation>осталось около %1 мин</translation>
    </message>
    <message>
        <source>about %1 h %2 min left</source>
        <extracomment>%1 hours, %2 minutes</extracomment>
        <translation>осталось около %1 ч %2 мин</translation>
    </message>
</context>
<context>
    <name>BatchRecorder</name>
    <message>
        <source>the signature is written without the picture &quot;%1&quot;: %2</source>
        <extracomment>%1 the picture as the template names it, %2 why it could not be read</extracomment>
        <translation>подпись записана без картинки «%1»: %2</translation>
    </message>
</context>
<context>
    <name>BatchReport</name>
    <message>
        <source>(default)</source>
        <extracomment>The report&apos;s rule column for a person no rule matched</extracomment>
        <translation>(по умолчанию)</translation>
    </message>
    <message>
        <source>%1 written, %2 failed</source>
        <extracomment>%1 people written, %2 failed</extracomment>
        <translation>записано: %1, с ошибками: %2</translation>
    </message>
    <message>
        <source>Signatures of the batch</source>
        <translation>Подписи пакета</translation>
    </message>
    <message>
        <source>Person</source>
        <translation>Сотрудник</translation>
    </message>
    <message>
        <source>Rule</source>
        <translation>Правило</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>Шаблон</translation>
    </message>
    <message>
        <source>Problems</source>
        <translation>Замечания</translation>
    </message>
    <message>
        <source>Signature</source>
        <translation>Подпись</translation>
    </message>
</context>
<context>
    <name>Console</name>
    <message>
        <source>cannot write to standard output: %1</source>
        <translation>не удаётся писать в стандартный вывод: %1</translation>
    </message>
    <message>
        <source>cannot write to standard output</source>
        <translation>не удаётся писать в стандартный вывод</translation>
    </message>
    <message>
        <source>the signature is written without the picture &quot;%1&quot;: %2</source>
        <translation>подпись записана без картинки «%1»: %2</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <extracomment>Starts a line on standard error, as in GNU tools</extracomment>
        <translation>предупреждение: %1</translation>
    </message>
    <message>
        <source>error: %1</source>
        <extracomment>Starts a line on standard error, as in GNU tools</extracomment>
        <translation>ошибка: %1</translation>
    </message>
    <message>
        <source>note: %1</source>
        <extracomment>Starts a line on standard error, as in GNU tools: what the run is doing</extracomment>
        <translation>примечание: %1</translation>
    </message>
    <message>
        <source>%1: could not be checked: %2</source>
        <extracomment>%1 the file, %2 why it could not be read</extracomment>
        <translation>%1: проверить не удалось: %2</translation>
    </message>
</context>
<context>
    <name>CsvReader</name>
    <message>
        <source>the CSV parser could not be set up</source>
        <translation>не удалось подготовить разбор CSV</translation>
    </message>
    <message>
        <source>%1 is not UTF-8 text; save the staff list as &quot;CSV UTF-8&quot;</source>
        <translation>%1 — не текст в UTF-8; сохраните список сотрудников как «CSV UTF-8»</translation>
    </message>
    <message>
        <source>%1 could not be read as CSV: %2</source>
        <extracomment>%1 the file, %2 the CSV library&apos;s reason</extracomment>
        <translation>%1 не читается как CSV: %2</translation>
    </message>
    <message>
        <source>%1, row %2: a quote (&quot;) stands inside a cell that does not start with one, or text follows a closing quote; put such a cell in quotes and double the quotes inside it</source>
        <translation>%1, строка %2: кавычка (&quot;) стоит внутри ячейки, которая не начинается с кавычки, или после закрывающей кавычки идёт текст; возьмите такую ячейку в кавычки и удвойте кавычки внутри неё</translation>
    </message>
    <message>
        <source>%1 ends inside a quoted cell: a closing quote (&quot;) is missing</source>
        <translation>%1 кончается внутри ячейки в кавычках: нет закрывающей кавычки (&quot;)</translation>
    </message>
    <message>
        <source>%1, row %2: a quote (&quot;) opens a cell that is never closed, so every line after it would be read into that cell; add the closing quote</source>
        <translation>%1, строка %2: кавычка (&quot;) открывает ячейку, которая нигде не закрывается, и все строки после неё попали бы в эту ячейку; добавьте закрывающую кавычку</translation>
    </message>
</context>
<context>
    <name>DirectoryOptions</name>
    <message>
        <source>%1: &quot;%2&quot; is not a whole number above 0</source>
        <extracomment>%1 the option, %2 its value</extracomment>
        <translation>%1: «%2» — не целое число больше 0</translation>
    </message>
    <message>
        <source>%1: other users of this machine can read the password; chmod 600 keeps it yours</source>
        <translation>%1: пароль могут прочитать другие пользователи этого компьютера; chmod 600 оставит его только вам</translation>
    </message>
    <message>
        <source>Reads the people from this LDAP server: ldap://server[:port] or ldaps://server[:port] (Active Directory, FreeIPA, OpenLDAP); several, separated by spaces, are tried in turn.</source>
        <translation>Читает сотрудников с этого сервера LDAP: ldap://сервер[:порт] или ldaps://сервер[:порт] (Active Directory, FreeIPA, OpenLDAP); несколько адресов через пробел пробуются по очереди.</translation>
    </message>
    <message>
        <source>url</source>
        <translation>адрес</translation>
    </message>
    <message>
        <source>With --directory (required): where to look, the whole subtree, e.g. &quot;ou=Staff,dc=example,dc=ru&quot;.</source>
        <translation>С --directory (обязателен): где искать, всё поддерево, например &quot;ou=Staff,dc=example,dc=ru&quot;.</translation>
    </message>
    <message>
        <source>dn</source>
        <translation>dn</translation>
    </message>
    <message>
        <source>With --directory: which entries are people, an LDAP filter. Default: %1, the entries with a display name. For Active Directory&apos;s enabled accounts only, see kvarelin-cli batch --help.</source>
        <extracomment>%1 the default LDAP filter</extracomment>
        <translation>С --directory: какие записи — сотрудники, фильтр LDAP. По умолчанию %1, записи с отображаемым именем. Только включённые учётные записи Active Directory: см. kvarelin-cli batch --help.</translation>
    </message>
    <message>
        <source>filter</source>
        <translation>фильтр</translation>
    </message>
    <message>
        <source>With --directory: takes a field from another attribute, e.g. --map internal=telephoneNumber; may be given more than once. Fields and their attributes: full_name displayName (cn when missing), position title, email mail, internal ipPhone, mobile mobile, extra_mobile otherMobile (the first of several). An empty attribute leaves the field empty.</source>
        <translation>С --directory: берёт поле из другого атрибута, например --map internal=telephoneNumber; можно указать несколько раз. Поля и их атрибуты: full_name displayName (cn, если его нет), position title, email mail, internal ipPhone, mobile mobile, extra_mobile otherMobile (первый из нескольких). Пустой атрибут оставляет поле пустым.</translation>
    </message>
    <message>
        <source>field=attribute</source>
        <translation>поле=атрибут</translation>
    </message>
    <message>
        <source>With --directory: logs on as this entry (a simple bind; in Active Directory also user@domain). Left out: anonymously. The password comes from --password-file or the %1 variable, never from the command line.</source>
        <extracomment>%1 the environment variable</extracomment>
        <translation>С --directory: входит под этой записью (простая привязка; в Active Directory можно и пользователь@домен). Без него — анонимно. Пароль берётся из --password-file или переменной %1, никогда из командной строки.</translation>
    </message>
    <message>
        <source>With --bind-dn: the file holding the password (a final line break is not part of it).</source>
        <translation>С --bind-dn: файл с паролем (последний перевод строки в пароль не входит).</translation>
    </message>
    <message>
        <source>file</source>
        <translation>файл</translation>
    </message>
    <message>
        <source>With an ldap:// address: turns the connection into TLS (StartTLS) before anything else is sent.</source>
        <translation>С адресом ldap://: переводит соединение на TLS (StartTLS), прежде чем что-либо отправить.</translation>
    </message>
    <message>
        <source>With ldaps:// or --starttls: the server&apos;s certificate must lead to one in this PEM file instead of the system&apos;s store.</source>
        <translation>С ldaps:// или --starttls: сертификат сервера должен вести к одному из сертификатов этого файла PEM, а не системного хранилища.</translation>
    </message>
    <message>
        <source>With --directory: gives up connecting, setting up TLS, logging on or waiting for a page of results after this many seconds each. Default: 10.</source>
        <translation>С --directory: бросает подключение, установку TLS, вход или ожидание страницы результатов, если что-то из них длится дольше стольких секунд. По умолчанию 10.</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>секунды</translation>
    </message>
    <message>
        <source>With --directory: entries per page of results (default 1000, Active Directory&apos;s largest); a server with a smaller page limit needs a smaller one.</source>
        <translation>С --directory: записей на страницу результатов (по умолчанию 1000, наибольшее для Active Directory); серверу с меньшим пределом страницы нужно меньшее число.</translation>
    </message>
    <message>
        <source>entries</source>
        <translation>записей</translation>
    </message>
    <message>
        <source>%1 needs --directory</source>
        <translation>%1 требует --directory</translation>
    </message>
    <message>
        <source>--directory: &quot;%1&quot; is not an LDAP address; give ldap://server or ldaps://server</source>
        <translation>--directory: «%1» — не адрес LDAP; укажите ldap://сервер или ldaps://сервер</translation>
    </message>
    <message>
        <source>--directory: the address is empty</source>
        <translation>--directory: адрес пуст</translation>
    </message>
    <message>
        <source>--starttls: an ldaps:// connection is encrypted from the start</source>
        <translation>--starttls: соединение ldaps:// зашифровано с самого начала</translation>
    </message>
    <message>
        <source>--base is required with --directory, e.g. --base &quot;ou=Staff,dc=example,dc=ru&quot;</source>
        <translation>с --directory нужен --base, например --base &quot;ou=Staff,dc=example,dc=ru&quot;</translation>
    </message>
    <message>
        <source>--filter: the filter is empty</source>
        <translation>--filter: фильтр пуст</translation>
    </message>
    <message>
        <source>--ca-file: there is no file &quot;%1&quot;</source>
        <translation>--ca-file: нет файла «%1»</translation>
    </message>
    <message>
        <source>--bind-dn: the name is empty; leave the option out to read anonymously</source>
        <translation>--bind-dn: имя пусто; чтобы читать анонимно, не указывайте этот параметр</translation>
    </message>
    <message>
        <source>--password-file needs --bind-dn</source>
        <translation>--password-file требует --bind-dn</translation>
    </message>
    <message>
        <source>--bind-dn needs a password: --password-file FILE or the %1 variable</source>
        <extracomment>%1 the environment variable</extracomment>
        <translation>--bind-dn требует пароль: --password-file ФАЙЛ или переменная %1</translation>
    </message>
    <message>
        <source>--bind-dn: the password is empty</source>
        <translation>--bind-dn: пароль пуст</translation>
    </message>
    <message>
        <source>Directory %1: no entry under &quot;%2&quot; matches %3; check --base and --filter (a server may also show anonymous readers nothing: then log on with --bind-dn)</source>
        <extracomment>%1 the server, %2 the base DN, %3 the LDAP filter</extracomment>
        <translation>Каталог %1: под «%2» нет записей, подходящих под %3; проверьте --base и --filter (сервер может и ничего не показывать анонимному читателю: тогда войдите с --bind-dn)</translation>
    </message>
    <message>
        <source>Directory %1: no entry under &quot;%2&quot; matches %3; check --base and --filter</source>
        <translation>Каталог %1: под «%2» нет записей, подходящих под %3; проверьте --base и --filter</translation>
    </message>
</context>
<context>
    <name>EvolutionSignatures</name>
    <message>
        <source>The folder &quot;%1&quot; cannot be made.</source>
        <translation>Папку «%1» не удаётся создать.</translation>
    </message>
</context>
<context>
    <name>GenerateCommand</name>
    <message>
        <source>Writes the signature set into this folder instead of the signature folder (which see above); it is not made.</source>
        <translation>Пишет набор файлов подписи в эту папку вместо папки подписей (см. выше); папка не создаётся.</translation>
    </message>
    <message>
        <source>Leaves the mail programs&apos; settings alone: the set is only written.</source>
        <translation>Не трогает настройки почтовых программ: набор только записывается.</translation>
    </message>
    <message>
        <source>An option left out takes the window&apos;s initial value.
Prints the files written, one path a line. Notices and problems found in the
written files go to standard error as &quot;warning: ...&quot;. A notice is the window&apos;s
message box (&quot;Не могу запустить MS Word&quot;, a file that could not be written): the
run goes on as the window&apos;s does, but ends with exit status 1. A second warning
after a notice says why: the system&apos;s reason and the file, the step that failed,
or why LibreOffice could not be started.
Values may not hold control characters (a tab aside); --name no line break either.
</source>
        <translation>Параметр, который не указан, принимает начальное значение поля в окне.
Выводит записанные файлы, по одному пути в строке. Уведомления и проблемы,
найденные в записанных файлах, идут в стандартный поток ошибок как
«предупреждение: ...». Уведомление — то же сообщение, что показывает окно («Не
могу запустить MS Word», файл, который не удалось записать): работа идёт дальше,
как и в окне, но завершается с кодом 1. Второе предупреждение после уведомления
объясняет его: причина от системы и файл, шаг, который не удался, или почему не
удалось запустить LibreOffice.
Значения не могут содержать управляющих символов (кроме табуляции), а --name —
ещё и перевода строки.
</translation>
    </message>
    <message>
        <source>With --directory the values come from the person&apos;s entry in the directory, found
by login (uid or sAMAccountName): --login, else the current user&apos;s without its
domain (ivanov for ivanov@example.ru or EXAMPLE\ivanov). They go through the same
checks as a staff list&apos;s cells (see kvarelin-cli batch --help); an option given as
well wins over the directory. No entry, or more than one, is an error.
</source>
        <translation>С --directory значения берутся из записи сотрудника в каталоге, найденной по
логину (uid или sAMAccountName): из --login, иначе по логину текущего
пользователя без домена (ivanov для ivanov@example.ru или EXAMPLE\ivanov). Они
проходят те же проверки, что и ячейки списка сотрудников (см. kvarelin-cli batch
--help); параметр, указанный вдобавок, важнее каталога. Если записи нет или их
больше одной, это ошибка.
</translation>
    </message>
    <message>
        <source>The signature set&apos;s files are put in place together once the RTF has been tried.
SIGINT, SIGTERM or SIGHUP stops the run: a set not yet in place is left as it was
before, and no temporary file of the run is left behind.
</source>
        <translation>Файлы набора подписи встают на место вместе, после попытки сделать RTF.
SIGINT, SIGTERM или SIGHUP останавливает работу: набор, который ещё не встал на
место, остаётся прежним, а временных файлов работы не остаётся.
</translation>
    </message>
    <message>
        <source>Exit status: 0 done, 1 the run failed, showed a notice, or left a mail program
that has the address without the signature (or the directory failed), 2 the
command line is wrong, 129, 130 or 143 stopped by SIGHUP, SIGINT or SIGTERM.</source>
        <translation>Коды завершения: 0 — готово, 1 — работа не удалась, показала уведомление или
оставила без подписи почтовую программу с этим адресом (или не удалось
обратиться к каталогу), 2 — неверная командная строка, 129, 130 или 143 —
остановлено сигналом SIGHUP, SIGINT или SIGTERM.</translation>
    </message>
    <message>
        <source>Shows this help.</source>
        <translation>Показывает эту справку.</translation>
    </message>
    <message>
        <source>The template file, as typed into «Шаблон» (relative to the current directory). Left out: &quot;cbb1&quot;, as the window starts.</source>
        <translation>Файл шаблона, как его вводят в поле «Шаблон» (относительно текущего каталога). Если не указан — «cbb1», как при запуске окна.</translation>
    </message>
    <message>
        <source>file</source>
        <extracomment>A value&apos;s name in the help: --template &lt;file&gt;</extracomment>
        <translation>файл</translation>
    </message>
    <message>
        <source>ФИО, the full name.</source>
        <translation>ФИО сотрудника.</translation>
    </message>
    <message>
        <source>text</source>
        <extracomment>A value&apos;s name in the help: --name &lt;text&gt;</extracomment>
        <translation>текст</translation>
    </message>
    <message>
        <source>Должность, the position.</source>
        <translation>Должность.</translation>
    </message>
    <message>
        <source>E-mail.</source>
        <translation>E-mail.</translation>
    </message>
    <message>
        <source>address</source>
        <extracomment>A value&apos;s name in the help: --email &lt;address&gt;</extracomment>
        <translation>адрес</translation>
    </message>
    <message>
        <source>Внутренний номер: exactly three digits; 000 (the default) means none.</source>
        <translation>Внутренний номер: ровно три цифры; 000 (по умолчанию) — без номера.</translation>
    </message>
    <message>
        <source>ddd</source>
        <extracomment>A value&apos;s name in the help, three digits: --internal &lt;ddd&gt;</extracomment>
        <translation>ddd</translation>
    </message>
    <message>
        <source>Сотовый телефон, as people write it: &quot;8 912 345-67-89&quot;, &quot;+7 (912) 345 67 89&quot;, &quot;9123456789&quot;. Left out or empty: none.</source>
        <translation>Сотовый телефон в привычной записи: «8 912 345-67-89», «+7 (912) 345 67 89», «9123456789». Если не указан или пуст — без номера.</translation>
    </message>
    <message>
        <source>number</source>
        <extracomment>A value&apos;s name in the help: --mobile &lt;number&gt;</extracomment>
        <translation>номер</translation>
    </message>
    <message>
        <source>Дополнительный: a second mobile number, written as --mobile; giving the option ticks the box (an empty value shows a blank number).</source>
        <translation>Дополнительный: второй сотовый номер, в той же записи, что и --mobile; параметр ставит флажок (пустое значение показывает пустой номер).</translation>
    </message>
    <message>
        <source>«Сгенерировать файлы подписи»: write the signature set too.</source>
        <translation>«Сгенерировать файлы подписи»: записать ещё и набор файлов подписи.</translation>
    </message>
    <message>
        <source>dir</source>
        <extracomment>A value&apos;s name in the help: --signature-folder &lt;dir&gt;</extracomment>
        <translation>папка</translation>
    </message>
    <message>
        <source>Does not open the signature folder afterwards.</source>
        <translation>Не открывает после этого папку подписей.</translation>
    </message>
    <message>
        <source>With --directory: whose entry to read (uid or sAMAccountName). Left out: the current user&apos;s.</source>
        <translation>С --directory: чью запись читать (uid или sAMAccountName). Если не указан — запись текущего пользователя.</translation>
    </message>
    <message>
        <source>name</source>
        <extracomment>A value&apos;s name in the help: --login &lt;name&gt;</extracomment>
        <translation>логин</translation>
    </message>
    <message>
        <source>generate takes no arguments besides options; &quot;%1&quot; is one too many (values go after options, e.g. --name &quot;...&quot;)</source>
        <translation>generate не принимает аргументов, кроме параметров; «%1» — лишний (значения пишутся после параметров, например --name &quot;...&quot;)</translation>
    </message>
    <message>
        <source>--login needs --directory</source>
        <translation>--login требует --directory</translation>
    </message>
    <message>
        <source>--signature-folder: the folder name is empty</source>
        <translation>--signature-folder: имя папки пусто</translation>
    </message>
    <message>
        <source>--login: the login is empty</source>
        <translation>--login: логин пуст</translation>
    </message>
    <message>
        <source>the current user&apos;s login is unknown; give --login</source>
        <translation>логин текущего пользователя неизвестен; укажите --login</translation>
    </message>
    <message>
        <source>--name: the name is empty; leave the option out to take the directory&apos;s</source>
        <translation>--name: ФИО пусто; чтобы взять ФИО из каталога, не указывайте этот параметр</translation>
    </message>
    <message>
        <source>Makes one signature as a click on the window&apos;s save icon does: fills the template,
writes the preview copy &lt;Base&gt;.htm into the current directory (not with
--directory or --no-preview) and, with --files, the signature set &lt;Base&gt;.htm, .txt
and .rtf into the signature folder and opens that folder. The signature folder is
$APPDATA/Microsoft/Signatures/ where APPDATA is set, else
~/.local/share/kvarelin/signatures/ ($XDG_DATA_HOME/kvarelin/signatures/, made when
missing), unless --signature-folder names another.
&lt;Base&gt; is the full name in Latin letters (DefaultSign when empty).
</source>
        <translation>Делает одну подпись, как щелчок по значку сохранения в окне: заполняет шаблон,
пишет копию для просмотра &lt;Base&gt;.htm в текущий каталог (кроме запусков с
--directory или --no-preview) и, с --files, набор файлов подписи &lt;Base&gt;.htm, .txt и
.rtf в папку подписей и открывает эту папку.
Папка подписей — $APPDATA/Microsoft/Signatures/, если задана APPDATA, иначе
~/.local/share/kvarelin/signatures/ ($XDG_DATA_HOME/kvarelin/signatures/,
создаётся, если её нет), если только --signature-folder не называет другую.
&lt;Base&gt; — ФИО латиницей (DefaultSign, если ФИО пусто).
</translation>
    </message>
    <message>
        <source>With --files the set is then connected to the user&apos;s mail programs, unless
--no-mail-client is given: every Thunderbird identity with the --email address
(letter case ignored, in every profile of ~/.thunderbird and of the snap and
flatpak Thunderbird) attaches &lt;Base&gt;.htm as its signature, and every Evolution
identity with it uses it as an HTML signature. A line on standard error tells
what each mail program made of it. A profile Thunderbird is running with is left
alone: it writes its settings over when it closes.
A logon script runs &quot;kvarelin-cli logon&quot; instead, which takes the directory and
the template from the office&apos;s configuration (see kvarelin-cli logon --help).
</source>
        <translation>С --files набор затем подключается к почтовым программам пользователя, если не
указан --no-mail-client: каждая учётная запись Thunderbird с адресом из --email
(регистр не важен; во всех профилях ~/.thunderbird и Thunderbird из snap и
flatpak) получает &lt;Base&gt;.htm подписью, а каждая учётная запись Evolution с этим
адресом — подписью HTML. Строка в стандартном потоке ошибок говорит, что сделала
с набором каждая почтовая программа. Профиль, с которым запущен Thunderbird, не
трогается: закрываясь, Thunderbird перезаписывает свои настройки.
Сценарий входа вместо этого запускает «kvarelin-cli logon», который берёт каталог и
шаблон из настроек организации (см. kvarelin-cli logon --help).
</translation>
    </message>
    <message>
        <source>Writes no preview copy into the current directory.</source>
        <translation>Не писать копию для просмотра в текущий каталог.</translation>
    </message>
</context>
<context>
    <name>GenerateSignature</name>
    <message>
        <source>The full name gives the signature the file name &quot;%1&quot;, which cannot be used: a file name may not hold &quot;/&quot; or &quot;\&quot; and may not be &quot;.&quot; or &quot;..&quot;.</source>
        <translation>Из ФИО получается недопустимое имя файла подписи «%1»: оно не может содержать «/» или «\» и не может быть «.» или «..».</translation>
    </message>
    <message>
        <source>The full name gives the signature no file name: it holds no letter but &quot;ъ&quot; and &quot;ь&quot;.</source>
        <translation>Из ФИО не получается имя файла подписи: в нём нет ни одной буквы, кроме «ъ» и «ь».</translation>
    </message>
    <message>
        <source>The full name gives the signature too long a file name: %1 bytes with &quot;%2&quot;, where at most %3 are allowed.</source>
        <extracomment>%1 the name&apos;s length in bytes, %2 the longest ending a file of the set has, %3 the most a file name may have</extracomment>
        <translation>Из ФИО получается слишком длинное имя файла подписи: %1 байт вместе с «%2», а допустимо не больше %3.</translation>
    </message>
    <message>
        <source>The signature file &quot;%1&quot; is the template itself: the template was not written over.</source>
        <translation>Файл подписи «%1» совпадает с шаблоном: шаблон не перезаписан.</translation>
    </message>
</context>
<context>
    <name>InputFields</name>
    <message>
        <source>%1: &quot;%2&quot; is not a Russian number: after &quot;+&quot; comes the country code, and the field holds only Russia&apos;s, 7; write &quot;+7 ...&quot; or &quot;8 ...&quot;</source>
        <extracomment>%1 where the number came from (an option, a column), %2 the number</extracomment>
        <translation>%1: «%2» — не российский номер: после «+» идёт код страны, а поле принимает только код России, 7; пишите «+7 ...» или «8 ...»</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is not a mobile number; give 10 digits, or 11 starting with 7 or 8, e.g. &quot;8 912 345-67-89&quot;</source>
        <extracomment>%1 where the number came from (an option, a column), %2 the number</extracomment>
        <translation>%1: «%2» — не номер мобильного; нужно 10 цифр или 11, начиная с 7 или 8, например «8 912 345-67-89»</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is not an extension; give exactly three digits, e.g. &quot;012&quot;, or &quot;000&quot; for none</source>
        <extracomment>%1 where the number came from (an option, a column), %2 the number</extracomment>
        <translation>%1: «%2» — не внутренний номер; нужно ровно три цифры, например «012», или «000», если номера нет</translation>
    </message>
    <message>
        <source>%1: a line break cannot go into a file name</source>
        <extracomment>%1 where the text came from: an option, a column</extracomment>
        <translation>%1: перевод строки не может войти в имя файла</translation>
    </message>
    <message>
        <source>%1: the control character U+%2 cannot go into a signature</source>
        <extracomment>%1 where the text came from: an option, a column; %2 the character&apos;s code</extracomment>
        <translation>%1: управляющий символ U+%2 не может войти в подпись</translation>
    </message>
</context>
<context>
    <name>Interruption</name>
    <message>
        <source>interrupted by signal %1</source>
        <translation>прервано сигналом %1</translation>
    </message>
</context>
<context>
    <name>KeyFile</name>
    <message>
        <source>The file &quot;%1&quot; cannot be read: %2.</source>
        <translation>Файл «%1» не удаётся прочитать: %2.</translation>
    </message>
</context>
<context>
    <name>KvarelinCli</name>
    <message>
        <source>Usage: kvarelin-cli &lt;command&gt; [options]
</source>
        <translation>Использование: kvarelin-cli &lt;команда&gt; [параметры]
</translation>
    </message>
    <message>
        <source>Kvarelin without its window: fills an HTML e-mail signature template and writes the
signature set (HTML, plain text, RTF) with the same engine as the window.
</source>
        <translation>Кварелин без окна: заполняет шаблон подписи электронной почты в HTML и
записывает набор файлов подписи (HTML, простой текст, RTF) тем же движком, что
и окно.
</translation>
    </message>
    <message>
        <source>kvarelin-cli &lt;command&gt; --help tells more about a command.
Works without a display: with neither DISPLAY nor WAYLAND_DISPLAY set (and no
QT_QPA_PLATFORM), the browser engine runs offscreen.
</source>
        <translation>kvarelin-cli &lt;команда&gt; --help расскажет о команде подробнее.
Работает и без дисплея: если не заданы ни DISPLAY, ни WAYLAND_DISPLAY (и нет
QT_QPA_PLATFORM), движок браузера работает без экрана (offscreen).
</translation>
    </message>
    <message>
        <source>no command given; run &quot;kvarelin-cli --help&quot;</source>
        <translation>команда не указана; запустите &quot;kvarelin-cli --help&quot;</translation>
    </message>
    <message>
        <source>Commands:
  generate   one signature, as a click on the window&apos;s save icon makes it
  batch      a signature set per person of a staff list (CSV) or the directory
  logon      the logon script&apos;s run: the current user&apos;s signature set by the
             office&apos;s configuration
</source>
        <extracomment>The command names stay as they are</extracomment>
        <translation>Команды:
  generate   одна подпись, как её делает щелчок по значку сохранения в окне
  batch      набор файлов подписи на каждого сотрудника из списка (CSV) или каталога
  logon      запуск при входе в систему: набор подписи текущего пользователя по
             настройкам организации
</translation>
    </message>
    <message>
        <source>unknown command &quot;%1&quot;; the commands are generate, batch and logon (run &quot;kvarelin-cli --help&quot;)</source>
        <translation>неизвестная команда «%1»; команды — generate, batch и logon (запустите &quot;kvarelin-cli --help&quot;)</translation>
    </message>
</context>
<context>
    <name>LdapDirectory</name>
    <message>
        <source>Not enough memory for an LDAP filter</source>
        <translation>Не хватает памяти для фильтра LDAP</translation>
    </message>
    <message>
        <source>The directory address &quot;%1&quot; is not understood: give ldap://server or ldaps://server</source>
        <translation>Адрес каталога «%1» не понят: нужен вид ldap://сервер или ldaps://сервер</translation>
    </message>
    <message>
        <source>Directory %1: the certificates in &quot;%2&quot; could not be read; --ca-file needs a file of PEM certificates (%3)</source>
        <translation>Каталог %1: сертификаты из «%2» не прочитаны; --ca-file нужен файл сертификатов PEM (%3)</translation>
    </message>
    <message>
        <source>Directory %1: there is no person with the login &quot;%3&quot; under &quot;%2&quot;; check --login, --base and --filter (filter %4)</source>
        <extracomment>%1 the server, %2 the base DN, %3 the login, %4 the LDAP filter searched with</extracomment>
        <translation>Каталог %1: под «%2» нет человека с логином «%3»; проверьте --login, --base и --filter (фильтр %4)</translation>
    </message>
    <message numerus="yes">
        <source>Directory %1: %n entries have the login &quot;%2&quot;, but one is needed; narrow --base or --filter: %3</source>
        <extracomment>%1 the server, %2 the login, %n how many entries, %3 their DNs</extracomment>
        <translation>
            <numerusform>Каталог %1: логин «%2» есть у %n записи, а нужна одна; сузьте --base или --filter: %3</numerusform>
            <numerusform>Каталог %1: логин «%2» есть у %n записей, а нужна одна; сузьте --base или --filter: %3</numerusform>
            <numerusform>Каталог %1: логин «%2» есть у %n записей, а нужна одна; сузьте --base или --filter: %3</numerusform>
        </translation>
    </message>
    <message>
        <source>Directory %1: %2 (%3)</source>
        <extracomment>%1 the server&apos;s address, %2 what went wrong and what to do, %3 the server&apos;s words</extracomment>
        <translation>Каталог %1: %2 (%3)</translation>
    </message>
    <message>
        <source>the server did not answer within %1 s; check that it is running, or give it longer with --timeout</source>
        <translation>сервер не ответил за %1 с; проверьте, что он работает, или дайте ему больше времени с --timeout</translation>
    </message>
    <message>
        <source>the server accepts only encrypted connections; add --starttls, or give an ldaps:// address</source>
        <translation>сервер принимает только шифрованные соединения; добавьте --starttls или укажите адрес ldaps://</translation>
    </message>
    <message>
        <source>the server lets no anonymous reader search; log on with --bind-dn (and --password-file or KVARELIN_LDAP_PASSWORD)</source>
        <translation>сервер не даёт искать без входа; войдите с --bind-dn (и --password-file или KVARELIN_LDAP_PASSWORD)</translation>
    </message>
    <message>
        <source>the server&apos;s certificate is made out to another name; give the server by the name its certificate names</source>
        <translation>сертификат сервера выдан на другое имя; укажите сервер под тем именем, что названо в его сертификате</translation>
    </message>
    <message>
        <source>the server&apos;s certificate was not accepted; give the certificate of the authority that issued it with --ca-file</source>
        <translation>сертификат сервера не принят; укажите сертификат выдавшего его центра в --ca-file</translation>
    </message>
    <message>
        <source>the server&apos;s certificate was not accepted: it does not lead to one in &quot;%1&quot;; give the certificate of the authority that issued it with --ca-file</source>
        <translation>сертификат сервера не принят: он не ведёт ни к одному из «%1»; укажите сертификат выдавшего его центра в --ca-file</translation>
    </message>
    <message>
        <source>no TLS connection could be made; check that the server offers TLS there (ldaps:// usually on port 636, StartTLS on 389)</source>
        <translation>TLS-соединение не установлено; проверьте, что сервер предлагает там TLS (ldaps:// обычно на порту 636, StartTLS — на 389)</translation>
    </message>
    <message>
        <source>the server cannot be reached; check the address and the port, and that the server is running</source>
        <translation>сервер недоступен; проверьте адрес и порт и что сервер работает</translation>
    </message>
    <message>
        <source>the base DN &quot;%1&quot; was not found; check --base (a server may also hide it from anonymous readers: then log on with --bind-dn)</source>
        <translation>базовый DN «%1» не найден; проверьте --base (сервер может и скрывать его от анонимного читателя: тогда войдите с --bind-dn)</translation>
    </message>
    <message>
        <source>the base DN &quot;%1&quot; was not found; check --base</source>
        <translation>базовый DN «%1» не найден; проверьте --base</translation>
    </message>
    <message>
        <source>&quot;%1&quot; does not look like a DN; check --bind-dn</source>
        <translation>«%1» не похоже на DN; проверьте --bind-dn</translation>
    </message>
    <message>
        <source>&quot;%1&quot; does not look like a DN; check --base</source>
        <translation>«%1» не похоже на DN; проверьте --base</translation>
    </message>
    <message>
        <source>the filter %1 could not be read; check --filter</source>
        <translation>фильтр %1 не разобран; проверьте --filter</translation>
    </message>
    <message numerus="yes">
        <source>the server gave only %n entries and stopped at its limit of entries per search; its administrator can raise the limit for this reader, or narrow the search with --base or --filter</source>
        <translation>
            <numerusform>сервер отдал лишь %n запись и упёрся в свой предел числа записей на поиск; его администратор может поднять предел для этого читателя, или сузьте поиск с --base или --filter</numerusform>
            <numerusform>сервер отдал лишь %n записи и упёрся в свой предел числа записей на поиск; его администратор может поднять предел для этого читателя, или сузьте поиск с --base или --filter</numerusform>
            <numerusform>сервер отдал лишь %n записей и упёрся в свой предел числа записей на поиск; его администратор может поднять предел для этого читателя, или сузьте поиск с --base или --filter</numerusform>
        </translation>
    </message>
    <message>
        <source>the server refused a paged search of %1 entries a page (perhaps more than its limit); give a smaller --page-size</source>
        <translation>сервер не принял поиск страницами по %1 записей (возможно, страница больше его предела); укажите меньший --page-size</translation>
    </message>
    <message>
        <source>the server did not turn on TLS (StartTLS); check that it offers TLS, or give an ldaps:// address</source>
        <translation>сервер не включил TLS (StartTLS); проверьте, что он предлагает TLS, или укажите адрес ldaps://</translation>
    </message>
    <message>
        <source>logging on as &quot;%1&quot; failed</source>
        <translation>вход как «%1» не выполнен</translation>
    </message>
    <message>
        <source>the search under &quot;%1&quot; failed</source>
        <translation>поиск под «%1» не выполнен</translation>
    </message>
    <message>
        <source>there is no account &quot;%1&quot;; check --bind-dn</source>
        <translation>нет учётной записи «%1»; проверьте --bind-dn</translation>
    </message>
    <message>
        <source>&quot;%1&quot; may not log on at this time of day; an administrator can change the account&apos;s logon hours</source>
        <translation>«%1» не может входить в это время суток; администратор может изменить часы входа учётной записи</translation>
    </message>
    <message>
        <source>&quot;%1&quot; may not log on from this computer; an administrator can add it to the account&apos;s workstations</source>
        <translation>«%1» не может входить с этого компьютера; администратор может добавить его в список компьютеров учётной записи</translation>
    </message>
    <message>
        <source>the password of &quot;%1&quot; has expired; set a new one</source>
        <translation>срок действия пароля «%1» истёк; задайте новый</translation>
    </message>
    <message>
        <source>the account &quot;%1&quot; is disabled; an administrator can enable it, or log on as another reader with --bind-dn</source>
        <translation>учётная запись «%1» отключена; администратор может её включить, или войдите как другой читатель с --bind-dn</translation>
    </message>
    <message>
        <source>the account &quot;%1&quot; has expired; an administrator can extend it</source>
        <translation>срок действия учётной записи «%1» истёк; администратор может его продлить</translation>
    </message>
    <message>
        <source>the password of &quot;%1&quot; must be changed before the account can be used; set a new one</source>
        <translation>пароль «%1» нужно сменить, прежде чем пользоваться учётной записью; задайте новый</translation>
    </message>
    <message>
        <source>the account &quot;%1&quot; is locked; an administrator can unlock it (a lock after too many wrong passwords also ends by itself after a while)</source>
        <translation>учётная запись «%1» заблокирована; администратор может её разблокировать (блокировка после многих неверных паролей со временем снимается и сама)</translation>
    </message>
    <message>
        <source>wrong bind name or password; check --bind-dn &quot;%1&quot; and the password in the KVARELIN_LDAP_PASSWORD variable</source>
        <translation>неверное имя для входа или пароль; проверьте --bind-dn «%1» и пароль в переменной KVARELIN_LDAP_PASSWORD</translation>
    </message>
    <message>
        <source>wrong bind name or password; check --bind-dn &quot;%1&quot; and the password in --password-file &quot;%2&quot;</source>
        <extracomment>%1 the bind name, %2 the password file</extracomment>
        <translation>неверное имя для входа или пароль; проверьте --bind-dn «%1» и пароль в --password-file «%2»</translation>
    </message>
</context>
<context>
    <name>LibreOfficeConverter</name>
    <message>
        <source>No RTF file was produced.</source>
        <translation>Файл RTF не создан.</translation>
    </message>
    <message>
        <source>LibreOffice could not convert &quot;%1&quot; to RTF: %2</source>
        <extracomment>%1 the file, %2 LibreOffice&apos;s words or why none was made</extracomment>
        <translation>LibreOffice не смог преобразовать «%1» в RTF: %2</translation>
    </message>
    <message>
        <source>LibreOffice crashes on the file &quot;%1&quot;, even with its markup simplified, and made no RTF from it.</source>
        <translation>LibreOffice аварийно завершается на файле «%1», даже когда его разметка упрощена, и RTF из него не создан.</translation>
    </message>
    <message>
        <source>LibreOffice ends with exit code %2 on the file &quot;%1&quot;, even with its markup simplified, and made no RTF from it.</source>
        <extracomment>%1 the file, %2 the exit code</extracomment>
        <translation>LibreOffice завершается с кодом %2 на файле «%1», даже когда его разметка упрощена, и RTF из него не создан.</translation>
    </message>
    <message>
        <source>LibreOffice stopped unexpectedly while converting to RTF.</source>
        <translation>LibreOffice неожиданно остановился при преобразовании в RTF.</translation>
    </message>
    <message>
        <source>LibreOffice ended with exit code %1 while converting to RTF.</source>
        <translation>LibreOffice завершился с кодом %1 при преобразовании в RTF.</translation>
    </message>
    <message numerus="yes">
        <source>LibreOffice did not finish the conversion to RTF within %n seconds and was stopped.</source>
        <translation>
            <numerusform>LibreOffice не закончил преобразование в RTF за %n секунду и был остановлен.</numerusform>
            <numerusform>LibreOffice не закончил преобразование в RTF за %n секунды и был остановлен.</numerusform>
            <numerusform>LibreOffice не закончил преобразование в RTF за %n секунд и был остановлен.</numerusform>
        </translation>
    </message>
    <message>
        <source>LibreOffice wrote no RTF for &quot;%1&quot;: the file it made is not Rich Text Format.</source>
        <translation>LibreOffice не записал RTF для «%1»: созданный им файл — не в формате Rich Text Format.</translation>
    </message>
    <message>
        <source>LibreOffice wrote an RTF for &quot;%1&quot; that holds none of the signature&apos;s text.</source>
        <translation>LibreOffice записал для «%1» RTF, в котором нет ничего из текста подписи.</translation>
    </message>
    <message>
        <source>The RTF file &quot;%1&quot; could not be written: %2</source>
        <translation>Файл RTF «%1» не удалось записать: %2</translation>
    </message>
    <message>
        <source>A copy of &quot;%1&quot; for LibreOffice could not be written: %2</source>
        <extracomment>%1 the file, %2 the system&apos;s reason</extracomment>
        <translation>Копию «%1» для LibreOffice не удалось записать: %2</translation>
    </message>
    <message>
        <source>The LibreOffice profile folder &quot;%1&quot; could not be created.</source>
        <translation>Папку профиля LibreOffice «%1» не удалось создать.</translation>
    </message>
    <message>
        <source>LibreOffice was not found: neither soffice nor libreoffice is on the PATH.</source>
        <translation>LibreOffice не найден: ни soffice, ни libreoffice нет в PATH.</translation>
    </message>
    <message>
        <source>A temporary folder for the RTF conversion could not be created: %1</source>
        <translation>Не удалось создать временную папку для преобразования в RTF: %1</translation>
    </message>
    <message>
        <source>The temporary folder &quot;%1&quot; could not be created.</source>
        <translation>Временную папку «%1» не удалось создать.</translation>
    </message>
    <message>
        <source>LibreOffice (%1) could not be started: %2</source>
        <extracomment>%1 the program, %2 the system&apos;s reason</extracomment>
        <translation>LibreOffice (%1) не удалось запустить: %2</translation>
    </message>
    <message numerus="yes">
        <source>LibreOffice made no RTF file in %n runs.</source>
        <translation>
            <numerusform>LibreOffice не сделал ни одного файла RTF за %n запуск.</numerusform>
            <numerusform>LibreOffice не сделал ни одного файла RTF за %n запуска.</numerusform>
            <numerusform>LibreOffice не сделал ни одного файла RTF за %n запусков.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LibreOfficePool</name>
    <message>
        <source>No RTF file was made.</source>
        <translation>Файл RTF не создан.</translation>
    </message>
</context>
<context>
    <name>LibreOfficeProfile</name>
    <message>
        <source>The LibreOffice profile lock &quot;%1&quot; is a link to &quot;%2&quot;, which does not exist. Remove the link if no Kvarelin program runs.</source>
        <translation>Блокировка профиля LibreOffice «%1» — ссылка на несуществующий «%2». Удалите ссылку, если ни одна программа Кварелина не запущена.</translation>
    </message>
    <message>
        <source>The LibreOffice profile lock &quot;%1&quot; cannot be made: you may not write to the folder &quot;%2&quot;.</source>
        <translation>Блокировку профиля LibreOffice «%1» не удаётся создать: у вас нет права записи в папку «%2».</translation>
    </message>
    <message>
        <source>The LibreOffice profile lock &quot;%1&quot; may not be changed by you (it belongs to %2). Remove it, or have it removed, if no Kvarelin program of that user runs.</source>
        <translation>Блокировку профиля LibreOffice «%1» вам нельзя изменять (она принадлежит %2). Удалите её или попросите удалить, если у этого пользователя не запущена ни одна программа Кварелина.</translation>
    </message>
    <message>
        <source>another user</source>
        <translation>другому пользователю</translation>
    </message>
    <message>
        <source>The LibreOffice profile lock &quot;%1&quot; cannot be read. Remove it if no Kvarelin program runs.</source>
        <translation>Блокировка профиля LibreOffice «%1» не читается. Удалите её, если ни одна программа Кварелина не запущена.</translation>
    </message>
    <message>
        <source>The LibreOffice profile lock &quot;%1&quot; is empty. Remove it if no Kvarelin program runs.</source>
        <translation>Блокировка профиля LibreOffice «%1» пуста. Удалите её, если ни одна программа Кварелина не запущена.</translation>
    </message>
    <message>
        <source>The LibreOffice profile lock &quot;%1&quot; holds no owner this program understands. Remove it if no Kvarelin program runs.</source>
        <translation>В блокировке профиля LibreOffice «%1» нет понятного этой программе владельца. Удалите её, если ни одна программа Кварелина не запущена.</translation>
    </message>
    <message>
        <source>The LibreOffice profile lock &quot;%1&quot; was made by process %2 on the computer &quot;%3&quot;, so this computer cannot tell whether it is still in use. If no Kvarelin program runs there, remove the file.</source>
        <translation>Блокировку профиля LibreOffice «%1» создал процесс %2 на компьютере «%3», поэтому с этого компьютера не видно, используется ли она ещё. Если там не запущена ни одна программа Кварелина, удалите файл.</translation>
    </message>
    <message>
        <source>Another profile is used instead: &quot;%1&quot;.</source>
        <translation>Вместо него используется другой профиль: «%1».</translation>
    </message>
    <message>
        <source>The LibreOffice profile lock &quot;%1&quot; cannot be made.</source>
        <translation>Блокировку профиля LibreOffice «%1» не удаётся создать.</translation>
    </message>
    <message>
        <source>The LibreOffice profile &quot;%1&quot; is in use by another program.</source>
        <translation>Профиль LibreOffice «%1» занят другой программой.</translation>
    </message>
    <message numerus="yes">
        <source>Waiting up to %n seconds for the LibreOffice profile &quot;%1&quot;, which another program (process %2) uses.</source>
        <translation>
            <numerusform>Жду до %n секунды профиль LibreOffice «%1», который использует другая программа (процесс %2).</numerusform>
            <numerusform>Жду до %n секунд профиль LibreOffice «%1», который использует другая программа (процесс %2).</numerusform>
            <numerusform>Жду до %n секунд профиль LibreOffice «%1», который использует другая программа (процесс %2).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Waiting up to %n seconds for one of %1 LibreOffice profiles, which other programs use (&quot;%2&quot; and the next ones).</source>
        <extracomment>%1 how many profiles, %2 the first of them</extracomment>
        <translation>
            <numerusform>Жду до %n секунды один из профилей LibreOffice (их %1), которые используют другие программы («%2» и следующие).</numerusform>
            <numerusform>Жду до %n секунд один из профилей LibreOffice (их %1), которые используют другие программы («%2» и следующие).</numerusform>
            <numerusform>Жду до %n секунд один из профилей LibreOffice (их %1), которые используют другие программы («%2» и следующие).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The LibreOffice profile &quot;%1&quot; stayed in use by another program for %n seconds.</source>
        <translation>
            <numerusform>Профиль LibreOffice «%1» оставался занят другой программой %n секунду.</numerusform>
            <numerusform>Профиль LibreOffice «%1» оставался занят другой программой %n секунды.</numerusform>
            <numerusform>Профиль LibreOffice «%1» оставался занят другой программой %n секунд.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LogonCommand</name>
    <message>
        <source>The logon script&apos;s run: finds the current user in the directory, picks the
template by the rules of the office&apos;s configuration, writes the signature set
&lt;Base&gt;.htm, .txt and .rtf into the signature folder and connects it to the mail
programs, as generate --files does. It writes no preview copy, opens no folder and
prints nothing when all went well; warnings and errors go to standard error.
</source>
        <translation>Запуск при входе в систему: находит текущего пользователя в каталоге, выбирает
шаблон по правилам настроек организации, пишет набор файлов подписи &lt;Base&gt;.htm,
.txt и .rtf в папку подписей и подключает его к почтовым программам, как
generate --files. Копию для просмотра не пишет, папку не открывает и, если всё
хорошо, ничего не выводит; предупреждения и ошибки идут в стандартный поток ошибок.
</translation>
    </message>
    <message>
        <source>The configuration is --config, else the file the KVARELIN_CONFIG variable names,
else %1: a key file with [Directory] (url, base, bind-dn, password-file, filter,
ca-file, starttls, timeout, page-size, map-&lt;field&gt;), [Templates] (folder, default)
and [Rule &lt;name&gt;] sections (template and member-of, under, or attribute and
value); the first rule that matches gives the template, else the default. Without
[Directory], the URI and BASE of OpenLDAP&apos;s ldap.conf are used.
In the session&apos;s autostart, before the mail program starts:
  kvarelin-cli logon
</source>
        <extracomment>%1 the system&apos;s configuration file</extracomment>
        <translation>Настройки — файл из --config, иначе из переменной KVARELIN_CONFIG, иначе %1:
файл ключей с разделами [Directory] (url, base, bind-dn, password-file, filter,
ca-file, starttls, timeout, page-size, map-&lt;поле&gt;), [Templates] (folder, default) и
[Rule &lt;имя&gt;] (template и member-of, under или attribute с value); шаблон даёт первое
подошедшее правило, иначе шаблон по умолчанию. Без [Directory] берутся URI и BASE
из ldap.conf OpenLDAP.
В автозапуске сеанса, до запуска почтовой программы:
  kvarelin-cli logon
</translation>
    </message>
    <message>
        <source>Exit status: 0 done, 1 the run failed, showed a notice, or left a mail program
that has the address without the signature (or the directory or the configuration
failed), 2 the command line is wrong, 129, 130 or 143 stopped by SIGHUP, SIGINT or
SIGTERM.</source>
        <translation>Коды завершения: 0 — готово, 1 — работа не удалась, показала уведомление или
оставила без подписи почтовую программу с этим адресом (или не удалось обратиться
к каталогу или прочитать настройки), 2 — неверная командная строка, 129, 130 или
143 — остановлено сигналом SIGHUP, SIGINT или SIGTERM.</translation>
    </message>
    <message>
        <source>there is no configuration: %1 is missing; give --config FILE or the KVARELIN_CONFIG variable</source>
        <extracomment>%1 the system&apos;s configuration file</extracomment>
        <translation>настроек нет: файла %1 нет; укажите --config ФАЙЛ или переменную KVARELIN_CONFIG</translation>
    </message>
    <message>
        <source>no directory is named</source>
        <translation>каталог не указан</translation>
    </message>
    <message>
        <source>%1: [Directory]: %2</source>
        <extracomment>%1 the configuration file, %2 what is missing or wrong</extracomment>
        <translation>%1: [Directory]: %2</translation>
    </message>
    <message>
        <source>Shows this help.</source>
        <translation>Показывает эту справку.</translation>
    </message>
    <message>
        <source>The configuration file to read.</source>
        <translation>Какой файл настроек читать.</translation>
    </message>
    <message>
        <source>file</source>
        <extracomment>A value&apos;s name in the help: --config &lt;file&gt;</extracomment>
        <translation>файл</translation>
    </message>
    <message>
        <source>Whose entry to read (uid or sAMAccountName). Left out: the current user&apos;s, without its domain.</source>
        <translation>Чью запись читать (uid или sAMAccountName). Если не указан — текущего пользователя, без домена.</translation>
    </message>
    <message>
        <source>name</source>
        <extracomment>A value&apos;s name in the help: --login &lt;name&gt;</extracomment>
        <translation>логин</translation>
    </message>
    <message>
        <source>Writes nothing: prints the entry found, the rule that matched and the template it gives.</source>
        <translation>Ничего не записывать: вывести найденную запись, подошедшее правило и шаблон, который оно даёт.</translation>
    </message>
    <message>
        <source>logon takes no arguments besides options; &quot;%1&quot; is one too many</source>
        <translation>logon принимает только параметры; «%1» — лишний аргумент</translation>
    </message>
    <message>
        <source>--login: the login is empty</source>
        <translation>--login: логин пуст</translation>
    </message>
    <message>
        <source>the current user&apos;s login is unknown; give --login</source>
        <translation>логин текущего пользователя неизвестен; укажите --login</translation>
    </message>
    <message>
        <source>entry: %1</source>
        <translation>запись: %1</translation>
    </message>
    <message>
        <source>rule: none matches; the default</source>
        <translation>правило: ни одно не подошло; шаблон по умолчанию</translation>
    </message>
    <message>
        <source>rule: %1</source>
        <translation>правило: %1</translation>
    </message>
    <message>
        <source>template: %1</source>
        <translation>шаблон: %1</translation>
    </message>
</context>
<context>
    <name>MailClientLines</name>
    <message>
        <source>%1: the signature is now used for %2 (%3).</source>
        <extracomment>%1 the mail program, %2 the address, %3 its profiles or identities</extracomment>
        <translation>%1: подпись подключена для адреса %2 (%3).</translation>
    </message>
    <message>
        <source>%1: the signature for %2 is updated (%3); a new message shows it.</source>
        <extracomment>%1 the mail program, %2 the address, %3 its profiles</extracomment>
        <translation>%1: подпись для адреса %2 обновлена (%3); новое письмо покажет её.</translation>
    </message>
    <message>
        <source>%1: the signature was not connected. %2</source>
        <extracomment>%1 the mail program, %2 why, a whole sentence</extracomment>
        <translation>%1: подпись не подключена. %2</translation>
    </message>
    <message>
        <source>%1: the signature was not connected, as no address was given.</source>
        <translation>%1: подпись не подключена: не указан E-mail.</translation>
    </message>
    <message>
        <source>%1: the signature was not connected, as no identity has the address %2.</source>
        <translation>%1: подпись не подключена: нет учётной записи с адресом %2.</translation>
    </message>
    <message>
        <source>%1 writes new messages as plain text, where the signature arrives without its look and pictures: choose HTML in Edit → Preferences → Composer Preferences → &quot;Format&quot;.</source>
        <translation>%1 пишет новые письма простым текстом, и подпись дойдёт без оформления и картинок: выберите HTML в меню Правка → Параметры → Параметры редактора → «Формат».</translation>
    </message>
</context>
<context>
    <name>MozillaPrefs</name>
    <message>
        <source>a &quot;/&quot; that starts no comment</source>
        <translation>«/», с которого не начинается комментарий</translation>
    </message>
    <message>
        <source>a quoted text that does not end</source>
        <translation>незакрытый текст в кавычках</translation>
    </message>
    <message>
        <source>a NUL character</source>
        <translation>символ NUL</translation>
    </message>
    <message>
        <source>no value (a quoted text, true, false or a number)</source>
        <translation>нет значения (текста в кавычках, true, false или числа)</translation>
    </message>
    <message>
        <source>a comment that does not end</source>
        <translation>незакрытый комментарий</translation>
    </message>
    <message>
        <source>an escape with &quot;\&quot; Thunderbird does not know</source>
        <translation>незнакомая Thunderbird экранирующая последовательность с «\»</translation>
    </message>
    <message>
        <source>a number too large for Thunderbird</source>
        <translation>слишком большое для Thunderbird число</translation>
    </message>
    <message>
        <source>something other than user_pref(...);</source>
        <translation>что-то кроме user_pref(...);</translation>
    </message>
    <message>
        <source>no &quot;(&quot; after user_pref</source>
        <translation>нет «(» после user_pref</translation>
    </message>
    <message>
        <source>no setting name in quotes after &quot;(&quot;</source>
        <translation>нет имени настройки в кавычках после «(»</translation>
    </message>
    <message>
        <source>no &quot;,&quot; after the setting name</source>
        <translation>нет «,» после имени настройки</translation>
    </message>
    <message>
        <source>no &quot;)&quot; after the value</source>
        <translation>нет «)» после значения</translation>
    </message>
    <message>
        <source>no &quot;;&quot; after &quot;)&quot;</source>
        <translation>нет «;» после «)»</translation>
    </message>
    <message>
        <source>The Thunderbird settings file &quot;%1&quot; holds at line %2 what Thunderbird does not write there (%3); it was left as it was.</source>
        <translation>В файле настроек Thunderbird «%1» в строке %2 есть то, чего Thunderbird туда не пишет (%3); файл оставлен как был.</translation>
    </message>
</context>
<context>
    <name>OwnerAccess</name>
    <message>
        <source>Cannot work as the user %1, who owns &quot;%2&quot;: the system refused to lend this program that user&apos;s rights.</source>
        <extracomment>%1 a user&apos;s login name, %2 a file or folder</extracomment>
        <translation>Невозможно работать от имени пользователя %1, которому принадлежит «%2»: система не дала программе прав этого пользователя.</translation>
    </message>
</context>
<context>
    <name>ProgramArguments</name>
    <message>
        <source>argument %1 (&quot;%2&quot;) is not UTF-8 text; give names and values in UTF-8</source>
        <translation>аргумент %1 («%2») — не текст в UTF-8; задавайте имена и значения в UTF-8</translation>
    </message>
</context>
<context>
    <name>ProgramNotStarted</name>
    <message>
        <source>The program %1 could not be started: %2</source>
        <translation>Программу %1 не удалось запустить: %2</translation>
    </message>
</context>
<context>
    <name>ReadFile</name>
    <message>
        <source>Cannot open file &quot;%1&quot;. It is not a regular file: a pipe, a socket or a device cannot be read.</source>
        <translation>Не удаётся открыть файл «%1». Это не обычный файл: канал, сокет или устройство прочитать нельзя.</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <extracomment>%1 the file, %2 the system&apos;s reason</extracomment>
        <translation>Не удаётся открыть файл «%1». %2</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. It is not a regular file.</source>
        <translation>Не удаётся открыть файл «%1». Это не обычный файл.</translation>
    </message>
    <message>
        <source>Cannot read file &quot;%1&quot;. %2</source>
        <extracomment>%1 the file, %2 the system&apos;s reason</extracomment>
        <translation>Не удаётся прочитать файл «%1». %2</translation>
    </message>
</context>
<context>
    <name>ReplaceFile</name>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <extracomment>%1 the file, %2 the system&apos;s reason</extracomment>
        <translation>Не удаётся создать файл «%1». %2</translation>
    </message>
    <message>
        <source>Cannot write file &quot;%1&quot;. %2</source>
        <extracomment>%1 the file, %2 the system&apos;s reason</extracomment>
        <translation>Не удаётся записать файл «%1». %2</translation>
    </message>
    <message>
        <source>Cannot write file &quot;%1&quot;. The file is write-protected.</source>
        <translation>Не удаётся записать файл «%1». Файл защищён от записи.</translation>
    </message>
</context>
<context>
    <name>ResidentLibreOffice</name>
    <message>
        <source>A temporary folder for LibreOffice could not be created: %1</source>
        <translation>Не удалось создать временную папку для LibreOffice: %1</translation>
    </message>
    <message>
        <source>The helper program %1 could not be started: %2</source>
        <translation>Вспомогательную программу %1 не удалось запустить: %2</translation>
    </message>
    <message>
        <source>LibreOffice&apos;s helper program ended before the office was ready.</source>
        <translation>Вспомогательная программа LibreOffice завершилась раньше, чем офис был готов.</translation>
    </message>
    <message>
        <source>LibreOffice&apos;s helper program gave an answer it should not: %1</source>
        <translation>Вспомогательная программа LibreOffice дала недопустимый ответ: %1</translation>
    </message>
    <message>
        <source>the helper program ended</source>
        <translation>вспомогательная программа завершилась</translation>
    </message>
    <message numerus="yes">
        <source>LibreOffice did not start within %n seconds and was stopped.</source>
        <translation>
            <numerusform>LibreOffice не запустился за %n секунду и был остановлен.</numerusform>
            <numerusform>LibreOffice не запустился за %n секунды и был остановлен.</numerusform>
            <numerusform>LibreOffice не запустился за %n секунд и был остановлен.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RolloutChoice</name>
    <message>
        <source>no rule of %1 matches, and its [Templates] names no default</source>
        <extracomment>%1 the configuration file</extracomment>
        <translation>ни одно правило из %1 не подошло, а [Templates] не называет шаблона по умолчанию</translation>
    </message>
</context>
<context>
    <name>RolloutConfigFile</name>
    <message>
        <source>%1:%2: this line is neither a [section] nor key=value</source>
        <translation>%1:%2: эта строка — не [раздел] и не ключ=значение</translation>
    </message>
    <message>
        <source>unknown section [%1]; the sections are [Directory], [Templates] and [Rule &lt;name&gt;]</source>
        <translation>неизвестный раздел [%1]; разделы — [Directory], [Templates] и [Rule &lt;имя&gt;]</translation>
    </message>
    <message>
        <source>%1:%2: %3</source>
        <extracomment>%1 the configuration file, %2 the line, %3 what is wrong with it</extracomment>
        <translation>%1:%2: %3</translation>
    </message>
    <message>
        <source>unknown key &quot;%1&quot; in [%2]; it takes %3</source>
        <extracomment>%1 the key, %2 the section, %3 the keys it may have</extracomment>
        <translation>неизвестный ключ «%1» в [%2]; в нём бывают %3</translation>
    </message>
    <message>
        <source>%1 has no value</source>
        <translation>у %1 нет значения</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is not a distinguished name, such as OU=Staff,DC=example,DC=ru</source>
        <translation>%1: «%2» — не различающееся имя (DN), например OU=Staff,DC=example,DC=ru</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is not a whole number above 0</source>
        <translation>%1: «%2» — не целое число больше 0</translation>
    </message>
    <message>
        <source>%1: there is no file &quot;%2&quot;</source>
        <translation>%1: файла «%2» нет</translation>
    </message>
    <message>
        <source>url: &quot;%1&quot; is not an LDAP address; give ldap://server or ldaps://server</source>
        <translation>url: «%1» — не адрес LDAP; укажите ldap://сервер или ldaps://сервер</translation>
    </message>
    <message>
        <source>starttls: &quot;%1&quot; is neither true nor false</source>
        <translation>starttls: «%1» — ни true, ни false</translation>
    </message>
    <message>
        <source>password-file: every user of this machine can read &quot;%1&quot;; chmod o-r keeps it to its owner and group</source>
        <translation>password-file: «%1» может читать любой пользователь этого компьютера; chmod o-r оставит его владельцу и группе</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is not a field; the fields are %3</source>
        <translation>%1: «%2» — не поле; поля — %3</translation>
    </message>
    <message>
        <source>folder: there is no folder &quot;%1&quot;</source>
        <translation>folder: папки «%1» нет</translation>
    </message>
    <message>
        <source>the rule &quot;%1&quot; names no template; give template=&lt;file&gt;</source>
        <translation>правило «%1» не называет шаблона; укажите template=&lt;файл&gt;</translation>
    </message>
    <message>
        <source>the rule &quot;%1&quot; has a value but no attribute</source>
        <translation>у правила «%1» есть value, но нет attribute</translation>
    </message>
    <message>
        <source>the rule &quot;%1&quot; has an attribute but no value</source>
        <translation>у правила «%1» есть attribute, но нет value</translation>
    </message>
    <message>
        <source>the rule &quot;%1&quot; has no condition; give member-of, under, or attribute and value</source>
        <translation>у правила «%1» нет условия; укажите member-of, under или attribute и value</translation>
    </message>
    <message>
        <source>%1: the template &quot;%2&quot; is not in &quot;%3&quot;</source>
        <extracomment>%1 the key, %2 the template&apos;s name, %3 the templates&apos; folder</extracomment>
        <translation>%1: шаблона «%2» нет в «%3»</translation>
    </message>
</context>
<context>
    <name>SignatureBatch</name>
    <message>
        <source>Cannot create the folder &quot;%1&quot;</source>
        <translation>Не удаётся создать папку «%1»</translation>
    </message>
    <message>
        <source>the files for &quot;%1&quot; (from &quot;%2&quot;) would clash with those of %3 (letter case aside)</source>
        <extracomment>%1 the base name, %2 the full name it is made from, %3 where the earlier one came from: row 5, a directory entry&apos;s DN</extracomment>
        <translation>файлы «%1» (из «%2») совпали бы с файлами более раннего сотрудника (%3), если не различать регистр букв</translation>
    </message>
    <message>
        <source>%1 (%2). The temporary copies (*_tmp.htm) are left in &quot;%3&quot;.</source>
        <extracomment>%1 the window&apos;s fixed notice that the word processor cannot be started, %2 why, %3 the folder</extracomment>
        <translation>%1 (%2). Временные копии (*_tmp.htm) оставлены в «%3».</translation>
    </message>
    <message>
        <source>No RTF file was made.</source>
        <translation>Файл RTF не создан.</translation>
    </message>
</context>
<context>
    <name>SignatureCheck</name>
    <message>
        <source>the plain text has &quot;%1&quot; as &quot;%2&quot;: its code page %3 lacks those letters</source>
        <translation>в простом тексте «%1» записано как «%2»: в его кодовой странице %3 нет этих букв</translation>
    </message>
    <message>
        <source>the placeholder %1 is left unfilled</source>
        <translation>подстановка %1 осталась незаполненной</translation>
    </message>
    <message>
        <source>the placeholders %1 are left unfilled</source>
        <extracomment>%1 the placeholders, separated by commas</extracomment>
        <translation>подстановки %1 остались незаполненными</translation>
    </message>
    <message>
        <source>the HTML declares charset &quot;%1&quot;, but the file is written in %2</source>
        <extracomment>%1 the charset the HTML names, %2 the encoding the file is in</extracomment>
        <translation>HTML объявляет кодировку «%1», но файл записан в %2</translation>
    </message>
    <message>
        <source>the plain text is empty, though the HTML&apos;s body has text</source>
        <translation>простой текст пуст, хотя в теле HTML есть текст</translation>
    </message>
    <message>
        <source>the template holds a NUL character on line %1: the signature ends there, and everything after it is left out (a file saved in UTF-16 needs its byte-order mark)</source>
        <translation>в шаблоне символ NUL в строке %1: на нём подпись кончается, и всё, что после него, пропадает (файлу в UTF-16 нужна метка порядка байтов)</translation>
    </message>
</context>
<context>
    <name>SignatureFiles</name>
    <message>
        <source>No RTF file was made.</source>
        <translation>Файл RTF не создан.</translation>
    </message>
</context>
<context>
    <name>SignatureFolderLock</name>
    <message>
        <source>The signature folder&apos;s lock file &quot;%1&quot; cannot be read (%2), so the program that holds the folder is not known. If no Kvarelin is writing signatures into the folder, have the file deleted.</source>
        <translation>Файл блокировки папки подписей «%1» не читается (%2), поэтому неизвестно, какая программа держит папку. Если ни один Кварелин не пишет подписи в эту папку, попросите удалить файл.</translation>
    </message>
    <message>
        <source>The signature folder&apos;s lock file &quot;%1&quot; is empty, so it names no program that holds the folder. If no Kvarelin is writing signatures into the folder, delete the file.</source>
        <translation>Файл блокировки папки подписей «%1» пуст и не называет программу, которая держит папку. Если ни один Кварелин не пишет подписи в эту папку, удалите файл.</translation>
    </message>
    <message>
        <source>The signature folder&apos;s lock file &quot;%1&quot; names no program that holds the folder. If no Kvarelin is writing signatures into the folder, delete the file.</source>
        <translation>Файл блокировки папки подписей «%1» не называет программу, которая держит папку. Если ни один Кварелин не пишет подписи в эту папку, удалите файл.</translation>
    </message>
    <message>
        <source>You may not write the signature folder&apos;s lock file &quot;%1&quot;, made by %2, so Kvarelin could not take it over once that program ends. If no Kvarelin is writing signatures into the folder, have the file deleted by its owner or an administrator.</source>
        <translation>Вам нельзя изменять файл блокировки папки подписей «%1», созданный %2, поэтому Кварелин не смог бы перенять его, когда та программа завершится. Если ни один Кварелин не пишет подписи в эту папку, попросите владельца файла или администратора удалить его.</translation>
    </message>
    <message>
        <source>The signature folder &quot;%1&quot; is still held by %2 on the computer &quot;%3&quot; after %4 minutes. If no Kvarelin runs on &quot;%3&quot; any more, delete the file &quot;%5&quot;.</source>
        <translation>Папку подписей «%1» всё ещё держит %2 на компьютере «%3», спустя %4 мин. Если на «%3» больше не работает ни один Кварелин, удалите файл «%5».</translation>
    </message>
    <message>
        <source>Waiting for the signature folder &quot;%1&quot;: %2 is writing signatures into it. Waiting at most %3 minutes.</source>
        <translation>Жду папку подписей «%1»: в неё пишет подписи %2. Жду не дольше %3 мин.</translation>
    </message>
    <message>
        <source>Waiting for the signature folder &quot;%1&quot;: %2 on the computer &quot;%3&quot; holds it. Waiting at most %4 minutes; if no Kvarelin runs on &quot;%3&quot; any more, delete the file &quot;%5&quot;.</source>
        <translation>Жду папку подписей «%1»: её держит %2 на компьютере «%3». Жду не дольше %4 мин; если на «%3» больше не работает ни один Кварелин, удалите файл «%5».</translation>
    </message>
    <message>
        <source>process %1</source>
        <translation>процесс %1</translation>
    </message>
    <message>
        <source>%1 (process %2)</source>
        <translation>%1 (процесс %2)</translation>
    </message>
    <message>
        <source>The signature folder&apos;s lock file &quot;%1&quot; is a symbolic link to &quot;%2&quot;. Kvarelin makes its lock as a plain file: delete the link.</source>
        <translation>Файл блокировки папки подписей «%1» — символическая ссылка на «%2». Кварелин делает свою блокировку обычным файлом: удалите ссылку.</translation>
    </message>
    <message>
        <source>The signature folder&apos;s lock file &quot;%1&quot; is a symbolic link to &quot;%2&quot;, which does not exist. Kvarelin makes its lock as a plain file: delete the link.</source>
        <translation>Файл блокировки папки подписей «%1» — символическая ссылка на несуществующий «%2». Кварелин делает свою блокировку обычным файлом: удалите ссылку.</translation>
    </message>
    <message>
        <source>&quot;%1&quot;, in the place of the signature folder&apos;s lock file, is not a plain file. Move it away or delete it.</source>
        <translation>«%1» на месте файла блокировки папки подписей — не обычный файл. Переместите или удалите его.</translation>
    </message>
    <message>
        <source>The signature folder &quot;%1&quot; has been held for more than %2 minutes by another program that writes signatures into it.</source>
        <translation>Папка подписей «%1» занята другой программой, которая пишет в неё подписи, дольше %2 минут.</translation>
    </message>
</context>
<context>
    <name>SignatureHost</name>
    <message>
        <source>The picture &quot;%1&quot; was not found or cannot be read (%2): the signature is written without it.</source>
        <extracomment>%1 the picture as the template names it, %2 the file looked for</extracomment>
        <translation>Рисунок «%1» не найден или не читается (%2): подпись записана без него.</translation>
    </message>
</context>
<context>
    <name>SignaturePictures</name>
    <message>
        <source>&quot;%1&quot; is not a picture.</source>
        <translation>«%1» — не картинка.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a path on a Windows drive.</source>
        <translation>«%1» — путь на диске Windows.</translation>
    </message>
</context>
<context>
    <name>SignatureSet</name>
    <message>
        <source>Cannot create the folder &quot;%1&quot;</source>
        <translation>Не удаётся создать папку «%1»</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Не удаётся создать файл «%1». %2</translation>
    </message>
    <message>
        <source>The plain text could not be made: %1</source>
        <translation>Не удалось сделать простой текст: %1</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. The HTML was not written first.</source>
        <translation>Не удаётся создать файл «%1»: перед ним не записан HTML.</translation>
    </message>
    <message>
        <source>%1 The folder &quot;%2&quot; is there; only the plain text &quot;%3&quot; was not written.</source>
        <translation>%1 Папка «%2» существует; не записан только простой текст «%3».</translation>
    </message>
    <message>
        <source>%1 The temporary copy &quot;%2&quot; is left in the folder.</source>
        <translation>%1 Временная копия «%2» оставлена в папке.</translation>
    </message>
    <message>
        <source>No RTF file was made: the temporary copy &quot;%1&quot; could not be written.</source>
        <translation>Файл RTF не создан: временную копию «%1» записать не удалось.</translation>
    </message>
</context>
<context>
    <name>StaffList</name>
    <message>
        <source>the row has %1 cells where the header has %2: a cell holding the separator must be in quotes</source>
        <translation>ячеек в строке: %1, а в заголовке: %2; ячейку с разделителем нужно взять в кавычки</translation>
    </message>
    <message>
        <source>the row has %1 cells where the header has %2: the row is cut short, or separators are missing</source>
        <translation>ячеек в строке: %1, а в заголовке: %2; строка оборвана или в ней не хватает разделителей</translation>
    </message>
    <message>
        <source>column &quot;%1&quot;</source>
        <extracomment>Where a value came from, in messages about the value: %1 the column&apos;s title</extracomment>
        <translation>столбец «%1»</translation>
    </message>
    <message>
        <source>%1 is empty: it needs a header row</source>
        <translation>%1 пуст: нужна строка заголовка</translation>
    </message>
    <message>
        <source>%1: the columns &quot;%2&quot; and &quot;%3&quot; are the same column</source>
        <extracomment>%1 the staff list, %2 and %3 two titles of one column</extracomment>
        <translation>%1: столбцы «%2» и «%3» — один и тот же столбец</translation>
    </message>
    <message>
        <source>%1: the header (row 1) has no &quot;ФИО&quot; (full_name) column</source>
        <translation>%1: в заголовке (строка 1) нет столбца «ФИО» (full_name)</translation>
    </message>
    <message>
        <source>%1 is empty</source>
        <extracomment>%1 where the name came from: column &quot;ФИО&quot;, attribute &quot;displayName&quot;, --name</extracomment>
        <translation>%1 пуст</translation>
    </message>
    <message>
        <source>%1 ends inside a quoted cell of its header (row 1): a closing quote (&quot;) is missing</source>
        <translation>%1 кончается внутри ячейки в кавычках в заголовке (строка 1): нет закрывающей кавычки (&quot;)</translation>
    </message>
    <message>
        <source>the file ends inside a quoted cell of this row, which has %1 cells where the header has %2: a closing quote (&quot;) is missing, or the file is cut short</source>
        <translation>файл кончается внутри ячейки в кавычках в этой строке (ячеек в строке: %1, а в заголовке: %2): нет закрывающей кавычки (&quot;), или файл оборван</translation>
    </message>
</context>
<context>
    <name>StopReport</name>
    <message>
        <source>stopped by %1; the files of this run may be incomplete: run it again</source>
        <translation>остановлено (%1); файлы этого запуска могут быть неполными: запустите его снова</translation>
    </message>
    <message>
        <source>stopped by %1 before any of the %2 people was done; their signature files are as they were: run the batch again</source>
        <translation>остановлено (%1) раньше, чем был готов первый сотрудник (всего их %2); файлы подписи у всех прежние: запустите пакет снова</translation>
    </message>
    <message>
        <source>stopped by %1 after %2 of %3 people; every other person&apos;s signature files are as they were: run the batch again</source>
        <translation>остановлено (%1), готово сотрудников: %2 из %3; у остальных файлы подписи прежние: запустите пакет снова</translation>
    </message>
</context>
<context>
    <name>StopSignals</name>
    <message>
        <source>signal %1</source>
        <translation>сигнал %1</translation>
    </message>
</context>
<context>
    <name>TextBuffer</name>
    <message>
        <source>The file &quot;%1&quot; is in UTF-32, which templates cannot be in. Save the template as UTF-8.</source>
        <translation>Файл «%1» в кодировке UTF-32, а шаблон в ней быть не может. Сохраните шаблон в UTF-8.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is not a text file: it holds control characters that no HTML template has. Is it a picture, a document or an archive? (A template saved as UTF-16 needs its byte-order mark.)</source>
        <translation>Файл «%1» — не текстовый: в нём есть управляющие символы, каких не бывает в шаблоне HTML. Может быть, это картинка, документ или архив? (Шаблону в UTF-16 нужна метка порядка байтов.)</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; starts with the UTF-8 mark but is not valid UTF-8 text.</source>
        <translation>Файл «%1» начинается с метки UTF-8, но не является корректным текстом в UTF-8.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is not in UTF-8 and does not name its encoding. Save the template as UTF-8, or name the encoding in its HTML, e.g. &lt;meta charset=&quot;windows-1251&quot;&gt;.</source>
        <translation>Файл «%1» не в кодировке UTF-8 и не указывает свою кодировку. Сохраните шаблон в UTF-8 или укажите кодировку в его HTML, например &lt;meta charset=&quot;windows-1251&quot;&gt;.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; names the encoding &quot;%2&quot;, which the program cannot read. Save the template as UTF-8, or name a single-byte Windows encoding, e.g. &lt;meta charset=&quot;windows-1251&quot;&gt;.</source>
        <extracomment>%1 the file, %2 the encoding its HTML names</extracomment>
        <translation>Файл «%1» указывает кодировку «%2», которую программа не читает. Сохраните шаблон в UTF-8 или укажите однобайтовую кодировку Windows, например &lt;meta charset=&quot;windows-1251&quot;&gt;.</translation>
    </message>
</context>
<context>
    <name>TextPage</name>
    <message numerus="yes">
        <source>The browser engine did not turn the HTML into text within %n seconds.</source>
        <translation>
            <numerusform>Движок браузера не превратил HTML в текст за %n секунду.</numerusform>
            <numerusform>Движок браузера не превратил HTML в текст за %n секунды.</numerusform>
            <numerusform>Движок браузера не превратил HTML в текст за %n секунд.</numerusform>
        </translation>
    </message>
    <message>
        <source>The browser engine could not open a blank page.</source>
        <translation>Движок браузера не смог открыть пустую страницу.</translation>
    </message>
    <message>
        <source>The document has no body element.</source>
        <translation>В документе нет элемента body.</translation>
    </message>
    <message>
        <source>The browser engine could not read the text of the document.</source>
        <translation>Движок браузера не смог прочитать текст документа.</translation>
    </message>
    <message numerus="yes">
        <source>The browser engine did not answer within %n seconds.</source>
        <translation>
            <numerusform>Движок браузера не ответил за %n секунду.</numerusform>
            <numerusform>Движок браузера не ответил за %n секунды.</numerusform>
            <numerusform>Движок браузера не ответил за %n секунд.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ThunderbirdSignatures</name>
    <message>
        <source>The folder &quot;%1&quot; cannot be made for a copy of the signature.</source>
        <translation>Папку «%1» для копии подписи не удаётся создать.</translation>
    </message>
    <message>
        <source>Thunderbird is running with the profile &quot;%1&quot; (%2): its settings were left as they were, as Thunderbird writes them over when it closes. Close Thunderbird and make the signature again.</source>
        <translation>Thunderbird запущен с профилем «%1» (%2): его настройки оставлены как были, потому что, закрываясь, Thunderbird их перезаписывает. Закройте Thunderbird и сделайте подпись снова.</translation>
    </message>
    <message>
        <source>The Thunderbird profile list &quot;%1&quot; has a section [%2] without a Path, which Thunderbird would not start with.</source>
        <translation>В списке профилей Thunderbird «%1» есть раздел [%2] без Path, с которым Thunderbird не запустился бы.</translation>
    </message>
    <message>
        <source>The Thunderbird profile &quot;%1&quot; (%2) belongs to the user %3, not to %4, whose home folder it is listed in: it was left alone.</source>
        <translation>Профиль Thunderbird «%1» (%2) принадлежит пользователю %3, а не %4, в чьей домашней папке он указан: профиль оставлен без изменений.</translation>
    </message>
</context>
<context>
    <name>UserFolders</name>
    <message>
        <source>The environment variable HOME is not set, so the user&apos;s folders cannot be found. Set HOME to the user&apos;s home folder.</source>
        <translation>Переменная окружения HOME не задана, поэтому папки пользователя не найти. Задайте в HOME домашнюю папку пользователя.</translation>
    </message>
    <message>
        <source>The environment variable HOME holds &quot;%1&quot;, which is no absolute path, so the user&apos;s folders cannot be found. Set HOME to the user&apos;s home folder.</source>
        <translation>Переменная окружения HOME содержит «%1», а это не абсолютный путь, поэтому папки пользователя не найти. Задайте в HOME домашнюю папку пользователя.</translation>
    </message>
</context>
<context>
    <name>WebEnginePastedSignatureMaker</name>
    <message>
        <source>The browser engine could not make the signature that mail programs paste.</source>
        <translation>Движок браузера не смог подготовить подпись, которую вставляют почтовые программы.</translation>
    </message>
</context>
</TS>
