#!/usr/bin/env python3
import argparse, os, shutil
p = argparse.ArgumentParser()
p.add_argument('--sources'); p.add_argument('--resources'); p.add_argument('--out'); p.add_argument('--cache')
a = p.parse_args()
shutil.copytree(a.resources, a.out, dirs_exist_ok=True)
