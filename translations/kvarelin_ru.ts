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
        <source>%1: the signature is now used for %2 (%3).</source>
        <translation>%1: подпись теперь используется для %2 (%3).</translation>
    </message>
    <message>
        <source>%1: the signature was not connected, as no address was given (--email).</source>
        <translation>%1: подпись не подключена: адрес не указан (--email).</translation>
    </message>
    <message>
        <source>%1: the signature was not connected, as no identity has the address %2.</source>
        <translation>%1: подпись не подключена: ни у одной учётной записи нет адреса %2.</translation>
    </message>
    <message>
        <source>Makes one signature as a click on the window&apos;s save icon does: fills the template,
writes the preview copy &lt;Base&gt;.htm into the current directory and, with --files,
the signature set &lt;Base&gt;.htm, .txt and .rtf into the signature folder and opens
that folder. The signature folder is $APPDATA/Microsoft/Signatures/ where APPDATA
is set, else ~/.local/share/kvarelin/signatures/ ($XDG_DATA_HOME/kvarelin/
signatures/, made when missing), unless --signature-folder names another.
&lt;Base&gt; is the full name in Latin letters (DefaultSign when empty).
</source>
        <translation>Делает одну подпись, как нажатие на значок сохранения в окне: заполняет шаблон,
пишет копию для просмотра &lt;Base&gt;.htm в текущий каталог и, с --files, набор файлов
подписи &lt;Base&gt;.htm, .txt и .rtf в папку подписей и открывает эту папку. Папка
подписей — $APPDATA/Microsoft/Signatures/, если задана APPDATA, иначе
~/.local/share/kvarelin/signatures/ ($XDG_DATA_HOME/kvarelin/signatures/,
создаётся, если её нет), если только --signature-folder не называет другую.
&lt;Base&gt; — ФИО латиницей (DefaultSign, если ФИО пусто).
</translation>
    </message>
    <message>
        <source>
With --files the set is then connected to the user&apos;s mail programs, unless
--no-mail-client is given: every Thunderbird identity with the --email address
(letter case ignored, in every profile of ~/.thunderbird and of the snap and
flatpak Thunderbird) attaches &lt;Base&gt;.htm as its signature, and every Evolution
identity with it uses it as an HTML signature. A line on standard error tells
what each mail program made of it. A profile Thunderbird is running with is left
alone: it writes its settings over when it closes.
In a logon script, before the mail program starts:
  kvarelin-cli generate --directory ldaps://dc1.example.ru
    --base &quot;dc=example,dc=ru&quot;
    --template /usr/local/share/kvarelin/templates/corporate_template.htm
    --files --no-open
Exit status: 0 done, 1 the run failed, showed a notice, or left a mail program
that has the address without the signature (or the directory failed), 2 the
command line is wrong.</source>
        <translation>
С --files набор затем подключается к почтовым программам пользователя, если не указан
--no-mail-client: каждая учётная запись Thunderbird с адресом из --email (регистр не
важен; во всех профилях ~/.thunderbird и Thunderbird из snap и flatpak) получает
&lt;Base&gt;.htm подписью, а каждая учётная запись Evolution с этим адресом — подпись HTML.
Строка в стандартном потоке ошибок говорит, что сделала с набором каждая почтовая
программа. Профиль, с которым запущен Thunderbird, не трогается: закрываясь,
Thunderbird перезаписывает свои настройки.
В сценарии входа, до запуска почтовой программы:
  kvarelin-cli generate --directory ldaps://dc1.example.ru
    --base &quot;dc=example,dc=ru&quot;
    --template /usr/local/share/kvarelin/templates/corporate_template.htm
    --files --no-open
Коды завершения: 0 — готово, 1 — запуск не удался, показал уведомление или оставил
без подписи почтовую программу с этим адресом (или не удалось обратиться к каталогу),
2 — неверная командная строка.</translation>
    </message>
    <message>
        <source>Writes the signature set into this folder instead of the signature folder (which see above); it is not made.</source>
        <translation>Пишет набор файлов подписи в эту папку вместо папки подписей (см. выше); папка не создаётся.</translation>
    </message>
    <message>
        <source>Leaves the mail programs&apos; settings alone: the set is only written.</source>
        <translation>Не трогает настройки почтовых программ: набор только записывается.</translation>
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
</context>
<context>
    <name>KeyFile</name>
    <message>
        <source>The file &quot;%1&quot; cannot be read: %2.</source>
        <translation>Файл «%1» не удаётся прочитать: %2.</translation>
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
        <source>wrong password for &quot;%1&quot;; check --password-file or KVARELIN_LDAP_PASSWORD</source>
        <translation>неверный пароль для «%1»; проверьте --password-file или KVARELIN_LDAP_PASSWORD</translation>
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
        <source>wrong name or password for &quot;%1&quot;; check --bind-dn and the password</source>
        <translation>неверное имя или пароль для «%1»; проверьте --bind-dn и пароль</translation>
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
    <name>ProgramArguments</name>
    <message>
        <source>argument %1 (&quot;%2&quot;) is not UTF-8 text; give names and values in UTF-8</source>
        <translation>аргумент %1 («%2») — не текст в UTF-8; задавайте имена и значения в UTF-8</translation>
    </message>
</context>
<context>
    <name>SignatureCheck</name>
    <message>
        <source>the plain text has &quot;%1&quot; as &quot;%2&quot;: its code page %3 lacks those letters</source>
        <translation>в простом тексте «%1» записано как «%2»: в его кодовой странице %3 нет этих букв</translation>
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
</context>
<context>
    <name>StopReport</name>
    <message>
        <source>stopped by %1; the files of this run may be incomplete: run it again</source>
        <translation>остановлено (%1); файлы этого запуска могут быть неполными: запустите его снова</translation>
    </message>
    <message>
        <source>stopped by %1 after %2 of %3 people; the files of this batch may be incomplete: run it again</source>
        <translation>остановлено (%1) после %2 из %3 человек; файлы этого пакета могут быть неполными: запустите его снова</translation>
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
</context>
<context>
    <name>replaceFile</name>
    <message>
        <source>Cannot write file &quot;%1&quot;. The file is write-protected.</source>
        <translation>Не удаётся записать файл «%1». Файл защищён от записи.</translation>
    </message>
</context>
</TS>
