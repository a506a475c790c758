#!/usr/bin/perl
# The release build compiles the sources in jumbo batches, and which files share a batch changes
# whenever a file is added. Two files that define the same name in an anonymous namespace build
# apart but clash once they meet in one batch. This lists every such name, whatever the batching.
use strict;
use warnings;
use File::Find;

my $root = shift // '.';
my @dirs = grep { -d "$root/$_" } qw(engine core data orders characters location map battle ui shop story app);
my %seen;    # key -> [files]
my %aliases; # key -> {aliased type -> {file}}

# Batches never mix libraries: a name may repeat between the engine, the game and the app.
sub target_of {
    my ($file) = @_;
    (my $rel = $file) =~ s{^\Q$root\E/}{};
    return 'engine' if $rel =~ m{^engine/};
    return 'game' if $rel =~ m{^app/compose/};
    return 'main' if $rel eq 'app/main.cpp';
    return 'app' if $rel =~ m{^app/};
    return 'game';
}

sub scan {
    my ($file) = @_;
    open my $fh, '<', $file or die "$file: $!";
    my $text = do { local $/; <$fh> };
    close $fh;
    $text =~ s{//[^\n]*}{}g;
    $text =~ s{/\*.*?\*/}{}gs;
    $text =~ s{"(?:\\.|[^"\\])*"}{""}g;
    $text =~ s{'(?:\\.|[^'\\])'}{''}g;
    my @lines = split /\n/, $text;
    my $depth = 0;
    my @anon;    # depths at which an anonymous namespace body starts
    my $stmt = '';
    for my $line (@lines) {
        my $at_top = @anon && $depth == $anon[-1];
        if ($line =~ /^\s*namespace\s*\{/) {
            push @anon, $depth + 1;
            $depth++;
            next;
        }
        if ($at_top) {
            $stmt .= ' ' . $line;
            if ($stmt =~ /[;{]\s*$/ || $stmt =~ /\}\s*$/) {
                my $s = $stmt;
                $stmt = '';
                my $key;
                if ($s =~ /^\s*(?:template\s*<[^>]*>\s*)?(?:struct|class|union)\s+(\w+)\s*(?:final\s*)?[:{]/) { $key = "type $1" }
                elsif ($s =~ /^\s*enum\s+(?:class\s+|struct\s+)?(\w+)/) { $key = "type $1" }
                elsif ($s =~ /^\s*using\s+(\w+)\s*=\s*([^;]*);/) {
                    # The same alias of the same type may stand in two files; of two types it clashes.
                    my ($name, $to) = ($1, $2);
                    $to =~ s/\s+//g;
                    $aliases{ target_of($file) . ": alias $name" }{$to}{$file} = 1;
                }
                elsif ($s =~ /^\s*(?:inline\s+|static\s+)?(?:constexpr|const)\b[^=(]*?\b(\w+)\s*(?:\[[^\]]*\]\s*)*(?:=|\{)/) { $key = "value $1" }
                elsif ($s =~ /^\s*(?:static\s+|inline\s+|constexpr\s+|\[\[\w+\]\]\s*)*[\w:<>,\s\*&]+?[\s\*&](\w+)\s*\(([^()]*(?:\([^()]*\)[^()]*)*)\)\s*(?:const\s*)?(?:noexcept\s*)?(?:->\s*[\w:<>\s\*&]+)?\{/) {
                    my ($name, $params) = ($1, $2);
                    $params =~ s/\s+\w+\s*(=[^,]*)?(,|$)/$2/g;    # drop parameter names and defaults
                    $params =~ s/\s+//g;
                    $key = "function $name($params)" unless $name =~ /^(if|for|while|switch|return)$/;
                }
                elsif ($s =~ /^\s*[\w:<>,\s\*&]+?[\s\*&](\w+)\s*(?:=|;|\{)/ && $s !~ /^\s*(return|using|typedef|friend)\b/) { $key = "value $1" }
                push @{ $seen{ target_of($file) . ": $key" } }, $file if $key;
            }
        }
        my $opens = () = $line =~ /\{/g;
        my $closes = () = $line =~ /\}/g;
        $depth += $opens - $closes;
        pop @anon while @anon && $depth < $anon[-1];
    }
}

find({ wanted => sub { scan($File::Find::name) if /\.cpp$/ }, no_chdir => 1 }, map { "$root/$_" } @dirs);

my $bad = 0;
for my $key (sort keys %seen) {
    my %files = map { $_ => 1 } @{ $seen{$key} };
    next if keys %files < 2;
    (my $list = join(', ', sort keys %files)) =~ s{\Q$root/\E}{}g;
    print "$key in an anonymous namespace of: $list\n";
    $bad = 1;
}
for my $key (sort keys %aliases) {
    my @to = sort keys %{ $aliases{$key} };
    next if @to < 2;
    my %files = map { %{ $aliases{$key}{$_} } } @to;
    (my $list = join(', ', sort keys %files)) =~ s{\Q$root/\E}{}g;
    print "$key names different types (@to) in anonymous namespaces of: $list\n";
    $bad = 1;
}
print "Give each a name of its own file, or share one definition from a header.\n" if $bad;
exit $bad;
