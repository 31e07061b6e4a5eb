#!/usr/bin/env python3
# Ctrl-C at random moments of real batches, many times over: each run of kvarelin-cli gets
# a process group of its own, as a shell's job does, and SIGINT goes to the whole group.
# Prints one line per run and flags runs that go on for a minute after the signal (their
# threads' backtraces are saved beside the run's folder, which is kept), end slowly, or
# leave processes behind. Too slow for the test command; tst_cliwaits stops a batch at
# each stage once.
#
#   benchmarks/group-stop-stress.py build/kvarelin-cli [runs] [people] [latest signal, s]
#
# IGNORED=1 starts each run with SIGINT ignored, as a script's background job is: the
# batch must then go on and write every person. WRAP="taskset -c 0" runs each batch on one
# core, as on a busy machine.
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import uuid

cli = os.path.abspath(sys.argv[1])
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 60
people = int(sys.argv[3]) if len(sys.argv) > 3 else 60
latest = float(sys.argv[4]) if len(sys.argv) > 4 else 2.0
ignored = os.environ.get('IGNORED') == '1'
wrap = os.environ.get('WRAP', '').split()
template = ('\ufeff<html><head><meta charset="utf-8"></head><body><p><b>%username%</b>, '
            '%position%</p><p>%email%</p></body></html>\n')
cache = tempfile.mkdtemp(prefix='kvarelin-stress-cache-')


def processes_with(entry):
    """The processes whose environment holds the entry: a run's children inherit it."""
    found = []
    for pid in filter(str.isdigit, os.listdir('/proc')):
        try:
            if entry in open(f'/proc/{pid}/environ', 'rb').read().split(b'\0'):
                command = open(f'/proc/{pid}/cmdline', 'rb').read().replace(b'\0', b' ')
                found.append((int(pid), command.decode(errors='replace')[:100]))
        except OSError:
            pass
    return found


def child_signals():
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, signal.SIG_DFL)
    if ignored:
        signal.signal(signal.SIGINT, signal.SIG_IGN)


bad = 0
for run in range(runs):
    work = tempfile.mkdtemp(prefix='kvarelin-stress-')
    with open(f'{work}/t.htm', 'w') as file:
        file.write(template)
    with open(f'{work}/staff.csv', 'w') as file:
        file.write('ФИО;Должность;E-mail\n')
        for i in range(people):
            file.write(f'Сотрудник Номер {i};Инженер;user{i}@example.ru\n')
    os.mkdir(f'{work}/tmp')
    marker = str(uuid.uuid4())
    environment = dict(os.environ, XDG_CACHE_HOME=cache, TMPDIR=f'{work}/tmp',
                       KVARELIN_STRESS=marker)
    environment.setdefault('QT_QPA_PLATFORM', 'offscreen')
    delay = random.uniform(0, latest)
    process = subprocess.Popen(
        wrap + [cli, 'batch', 'staff.csv', '--template', 't.htm', '--out', 'sig'], cwd=work,
        env=environment, stdout=subprocess.PIPE, stderr=subprocess.PIPE, process_group=0,
        preexec_fn=child_signals)
    time.sleep(delay)
    try:
        os.killpg(process.pid, signal.SIGINT)
    except ProcessLookupError:
        pass
    sent = time.monotonic()
    try:
        _, error = process.communicate(timeout=60)
        status = process.returncode
    except subprocess.TimeoutExpired:
        status = None
    took = time.monotonic() - sent
    time.sleep(0.5)
    left = processes_with(b'KVARELIN_STRESS=' + marker.encode())
    verdict = 'ok'
    if status is None:
        verdict = 'HUNG'
        for pid in [process.pid] + [pid for pid, _ in left]:
            with open(f'{work}/backtrace-{pid}.txt', 'w') as out:
                subprocess.run(['gdb', '-p', str(pid), '-batch', '-ex', 'thread apply all bt'],
                               stdout=out, stderr=subprocess.STDOUT)
        process.kill()
        _, error = process.communicate()
    elif left:
        verdict = 'LEFT'
    elif took > 10:
        verdict = 'SLOW'
    elif ignored and status != 0:
        verdict = 'FAILED'
    for pid, _ in left:
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
    last = (error.decode(errors='replace').strip().splitlines() or [''])[-1]
    print(f'{run:3d} signal at {delay:5.2f} s: status {status}, ended {took:5.2f} s later, '
          f'{verdict} {last[:90]}', flush=True)
    if verdict == 'ok':
        shutil.rmtree(work, ignore_errors=True)
    else:
        bad += 1
        print(f'    kept {work}; left: {left}', flush=True)
print(f'{bad} of {runs} runs went wrong')
shutil.rmtree(cache, ignore_errors=True)
