"""Drawing code behind tools/make_art.py; each module writes one kind of picture."""
